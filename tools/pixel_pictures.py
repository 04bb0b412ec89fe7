"""The pixel pictures, drawn as text grids: one character per cell, top row first.

Each picture lists its own colour key; '.' is the white of the empty grid.
gen_pixelart.py turns a grid into the column-by-column, bottom-up file format.
"""

WHITE = "FFFFFF"
INK = "3A3248"

PICTURES = []


def picture(name, key, rows):
    lines = rows.strip("\n").split("\n")
    width = max(len(r) for r in lines)
    # Short rows are padded with white on the right, so trailing dots may be left out.
    PICTURES.append((name, dict(key, **{".": WHITE, "K": INK}), [r.ljust(width, ".") for r in lines]))


picture("heart", {"R": "FF5A6E", "D": "D63A55", "P": "FFB3C1"}, """
...........
.KKK...KKK.
KRRRK.KRRRK
KRPRRKRRRRK
KRPRRRRRRDK
KRRRRRRRRDK
.KRRRRRRDK.
..KRRRRDK..
...KRRDK...
....KRK....
.....K.....
""")

picture("smile", {"Y": "FFD84D"}, """
..KKKK..
.KYYYYK.
KYKYYKYK
KYYYYYYK
KYKYYKYK
KYYKKYYK
.KYYYYK.
..KKKK..
""")

picture("mushroom", {"R": "F0566A", "C": "FFF0D4", "P": "FFB8C6"}, """
....KKKK....
..KKRRRRKK..
.KRRCCRRRRK.
.KRCCRRRCCK.
KRRRRRRRCCRK
KRCCRRRRRRRK
KRCCRRRCCRRK
.KKKKKKKKKK.
..KCCCCCCK..
..KCKCCKCK..
..KPCCCCPK..
..KCCKKCCK..
...KKKKKK...
""")

picture("ghost", {"G": "E8E6F7", "S": "C5C0E8", "P": "FFB8C6"}, """
....KKKK....
..KKGGGGKK..
.KGGGGGGGGK.
.KGGGGGGGGK.
KGGKGGGKGGGK
KGGKGGGKGGGK
KGGGGGGGGGSK
KGPGGKKGGPSK
KGGGGKKGGGSK
KGGGGGGGGGSK
KGGGGGGGGSSK
KGSGGSGGSGSK
.KK.KK.KK.K.
""")

picture("star", {"Y": "FFD84D", "O": "FFA552", "W": "FFF8D0"}, """
......K......
.....KYK.....
.....KYK.....
....KYWYK....
KKKKKYWYKKKKK
KYYYYYYYYYYOK
.KYYKYYYKYOK.
..KYYYYYYOK..
...KYKKKYOK..
..KYYYYYYYOK.
..KYYOKKYYOK.
.KYYOK..KYOK.
.KYOK....KOK.
.KKK......KK.
""")

picture("apple", {"R": "E8505B", "D": "B8344A", "W": "FFC9C9", "G": "5BB85D", "B": "8C5A3A"}, """
......KK....
.....KBK.KK.
.....KBKKGGK
..KKKKBKGGK.
.KRRRRKRKK..
KRWWRRRRRRK.
KRWRRRRRRDK.
KRRRRRRRRDK.
KRRRRRRRRDK.
KRRRRRRRDDK.
.KRRRRRRDK..
.KRRKKKRDK..
..KKK..KKK..
""")

picture("icecream", {"P": "FFB3D0", "M": "B3E8E0", "C": "E6B070", "D": "C68B50", "R": "E8505B", "W": "FFF8E8"}, """
....KKK....
...KRRRK...
...KRWRK...
..KKKKKKK..
.KPPWPPPPK.
KPPPPPPPPPK
KPPPPPPPPPK
KKMMMMMMMKK
KMMWMMMMMMK
KMMMMMMMMMK
.KKKKKKKKK.
.KCDCDCDCK.
..KDCDCDK..
..KCDCDCK..
...KDCDK...
...KCDCK...
....KCK....
.....K.....
""")

picture("cat", {"O": "FFA552", "D": "E07E2E", "P": "FFB3C1", "W": "FFF2E0", "G": "5BB85D"}, """
.K.........K..
KOK.......KOK.
KOOK.....KOOK.
KOPOKKKKKOPOK.
KOOOOOOOOOOOK.
KOODOOOOODOOK.
KOKGKOOOKGKOK.
KOKKKOOOKKKOK.
KOOOOOPOOOOOK.
KWWOOKKKOOWWK.
.KWWOOOOOWWK..
..KKKKKKKKK...
.KOOOOOOOOOK..
KOODOOOOODOOK.
KOODOOWOODOOK.
KOOOOWWWOOOOK.
KWWOWWWWWOWWK.
.KKKKKKKKKKKK.
""")

picture("house", {"R": "E8505B", "D": "B8344A", "Y": "FFF2A8", "B": "8C5A3A", "W": "F5DDB9", "G": "5BB85D", "S": "6DB5EE"}, """
..............
.........KKK..
.....KK..KDK..
....KRRK.KDK..
...KRRRRKKDK..
..KRRRRRRRKK..
.KRRRRRRRRRRK.
KRRRRRRRRRRRRK
KKKKKKKKKKKKKK
.KWWWWWWWWWWK.
.KWKKKWWKKKWK.
.KWKYKWWKSKWK.
.KWKKKWWKKKWK.
.KWWWKKKWWWWK.
.KWWWKBKWWWWK.
.KWWWKBKWWWWK.
.KWWWKBKWWWWK.
GKKKKKKKKKKKKG
GGGGGGGGGGGGGG
""")

picture("robot", {"S": "A3A3AE", "L": "DCDCE2", "B": "6DB5EE", "R": "E8505B", "Y": "FFD84D"}, """
......KK......
......KRK.....
......KK......
...KKKKKKKK...
..KLLLLLLLLK..
..KLKKLLKKLK..
..KLKBLLKBLK..
..KLLLLLLLLK..
..KLLKKKKLLK..
...KKKKKKKK...
KK.KSSSSSSK.KK
KSKKSYSRSSKKSK
KSKKSSSSSSKKSK
KK.KSBBBBSK.KK
...KSSSSSSK...
...KKKKKKKK...
....KSK.KSK...
...KKSK.KSKK..
...KKKK.KKKK..
""")

picture("duck", {"Y": "FFD84D", "O": "FFA552", "S": "6DB5EE", "L": "C2E1FA", "W": "FFF2A8"}, """
..............
....KKKK......
...KYYYYK.....
..KYYYKYK.....
..KYYYYYKKK...
..KYYYYYOOOK..
...KYYYKKKK...
....KYYK......
.KKKYYYYKKKK..
KYYYYYWWYYYYK.
KYWWYYYYYYYYK.
KYYYYYYYYYYK..
.KKYYYYYYYKK..
SSSKKKKKKKSSSS
SLLSSSSLLSSSLS
SSSSSSSSSSSSSS
""")

picture("fish", {"O": "FFA552", "Y": "FFD84D", "W": "FFFFFF", "B": "6DB5EE", "L": "C2E1FA"}, """
.................
........KKKK.....
......KKOOOOKK...
K....KOOYOOOOOK..
KK..KOOYOOOOWKOK.
KOK.KOYOOOOOKKOOK
KOOKKOOYOOOOOOOOK
KOOOKOOYOOOOOOKK.
KOOKKOYOOOOOOKK..
KOK.KOOYOOOOOOK..
KK...KOOYOOOOK...
K.....KKOOOKK....
........KKK......
""")

picture("flower", {"P": "F58CC0", "L": "FFD0E4", "Y": "FFD84D", "G": "5BB85D", "D": "2F8A57"}, """
....KKK.KKK....
...KPPPKPPPK...
...KPLPKPLPK...
.KKKPPPKPPPKKK.
KPPPKKKYKKKPPPK
KPLPPKYYYKPPLPK
KPPPPKYYYKPPPPK
.KKKKKKYKKKKKK.
...KPPPKPPPK...
...KPLPKPLPK...
....KKKGKKK....
.......G.......
..KKK..G..KKK..
.KGGDK.G.KDGGK.
..KGGDKGKDGGK..
...KKKGGGKKK...
.......G.......
.......G.......
""")

picture("tree", {"G": "5BB85D", "L": "A2D66E", "D": "2F8A57", "B": "8C5A3A", "R": "E8505B"}, """
.....KKKKK.....
...KKLLGGGKK...
..KLLGGGGGGGK..
.KLLGGRGGGGGDK.
.KLGGGGGGGRGDK.
KLGGGGGGGGGGGDK
KGGRGGGGGGGGGDK
KGGGGGGGRGGGDDK
.KGGGGGGGGGGDK.
.KDGGGGRGGGDDK.
..KDDGGGGDDDK..
...KKDDDDDKK...
.....KKBKK.....
......KBK......
......KBK......
.....KBBBK.....
....KBBKBBK....
""")

picture("sun", {"Y": "FFD84D", "O": "FFA552", "P": "FFB3C1"}, """
.......K.......
......KOK......
..K...KOK...K..
.KOK.KKKKK.KOK.
..KKKYYYYYKKK..
...KYYYYYYYK...
..KYYYYYYYYYK..
KKKYYKYYYKYYKKK
KOKYYYYYYYYYKOK
KKKYPYYYYYPYKKK
..KYYKYYYKYYK..
...KYYKKKYYK...
..KKKYYYYYKKK..
.KOK.KKKKK.KOK.
..K...KOK...K..
......KOK......
.......K.......
""")

picture("strawberry", {"R": "E8505B", "D": "B8344A", "Y": "FFF2A8", "G": "5BB85D", "L": "A2D66E"}, """
...K.K.K...
..KGKGKGK..
.KGLGGGLGK.
KKKGGGGGKKK
KRRKKKKKRRK
KRYRRRRYRDK
KRRRRYRRRDK
KRYRRRRRYDK
.KRRRYRRDK.
.KRYRRRRDK.
..KRRRYDK..
..KRRRRDK..
...KRRDK...
....KKK....
""")
