// The user's own photo in the browser build, as on a phone: Debian's chromium, headless, a 2400 x 1080
// touch screen. The bucket gallery's "+" card opens the page's file chooser, which the test answers
// with a fixture photo (puppeteer's file chooser, over the DevTools protocol's interception); the
// import popup shows the page made from it, Yes keeps it, and the new page opens and takes a fill.
// Screenshots go to <build>/test-web/.
//
// Usage: node web/test/import_test.mjs BUILD_DIR     (exit status 0 when every check passed)
// Positions are the phone's pixels from the top-left corner, as in the app's own scripts.
import { mkdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { check, failed, openPhone, sleep } from "./phone.mjs";

const build = resolve(process.argv[2] || "build-web");
const photo = join(dirname(fileURLToPath(import.meta.url)), "../../tests/resources/photos/import/ladybird.jpg");
const shots = join(build, "test-web");
mkdirSync(shots, { recursive: true });

const phone = await openPhone(build);
const { page, tap, expectColour } = phone;

const shot = (name) => page.screenshot({ path: join(shots, name) });
// A gallery card reacts 2.1 s after the gallery opened.
const cardsReady = () => sleep(2600);

const YELLOW = "FFD84D";
const P = {
  splashTile: [1837, 612], bucketTile: [944, 704], galleryArrow: [1535, 944], previousArrow: [838, 944],
  centreCard: [1198, 582], importYes: [1545, 750], helpClose: [1786, 118], helpCloseColour: [1760, 118],
  palette: [122, 957], yellowSwatch: [1271, 957], region: [918, 689],
};

try {
  await page.goto(phone.address, { waitUntil: "load" });
  await expectColour(...P.splashTile, "E2D7F8", 10, "the main menu shows", 60000);
  await sleep(1200);
  await tap(...P.bucketTile);
  await expectColour(...P.galleryArrow, "C2ECD3", 10, "the bucket gallery shows");
  await cardsReady();
  await tap(...P.previousArrow);
  await sleep(1500);
  await shot("web-import-1-add-card.png");

  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 20000 }), tap(...P.centreCard)]);
  check(chooser.isMultiple() === false, "the '+' card opens the page's file chooser for one picture");
  await chooser.accept([photo]);
  await expectColour(...P.importYes, "C0ECD1", 10, "the import popup shows the page made from the photo");
  await shot("web-import-2-popup.png");
  await sleep(800);
  await tap(...P.importYes);
  await expectColour(...P.galleryArrow, "C2ECD3", 10, "Yes goes back to the gallery");
  await cardsReady();
  await shot("web-import-3-gallery.png");
  await tap(...P.centreCard);
  await expectColour(...P.helpCloseColour, "FFBDCF", 10, "the new page opens");
  await sleep(1200);
  await tap(...P.helpClose);
  await sleep(800);
  await tap(...P.palette);
  await expectColour(...P.yellowSwatch, YELLOW, 8, "the palette strip opens");
  await tap(...P.yellowSwatch);
  await sleep(500);
  await tap(...P.region);
  await expectColour(...P.region, YELLOW, 6, "a tap fills a region of the photo's page", 10000);
  await shot("web-import-4-filled.png");
  const log = await page.evaluate(() => window.huebloomLog.join("\n"));
  check(/Your page mine_1 is saved/.test(log), "the page was kept in the data folder");
  phone.noPageErrors();
} catch (e) {
  check(false, `the walk stopped: ${e.stack || e}`);
} finally {
  await phone.close();
}
process.exit(failed() ? 1 : 0);
