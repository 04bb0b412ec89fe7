#!/usr/bin/env python3
"""Checks the Flatpak manifest without flatpak-builder: it parses, names what flatpak-builder requires,
every module has sources, and every local archive that is present matches its checksum. The runtime
itself cannot be fetched on a machine without Flathub, so building it is left to a machine that can."""
import hashlib, json, pathlib, sys

manifest = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).with_name("io.github.huebloom.Huebloom.json"))
data = json.loads(manifest.read_text())
errors = []
for key in ("app-id", "runtime", "runtime-version", "sdk", "command", "modules"):
    if key not in data:
        errors.append(f"missing '{key}'")
names = set()
for module in data.get("modules", []):
    name = module.get("name")
    if not name:
        errors.append("a module without a name")
        continue
    if name in names:
        errors.append(f"module '{name}' twice")
    names.add(name)
    if not module.get("sources"):
        errors.append(f"module '{name}' has no sources")
    for source in module.get("sources", []):
        kind = source.get("type")
        if kind not in ("archive", "dir", "file", "git", "patch", "shell"):
            errors.append(f"module '{name}': unknown source type {kind!r}")
        if kind == "archive":
            if "sha256" not in source or ("path" not in source and "url" not in source):
                errors.append(f"module '{name}': an archive needs a path or url and a sha256")
            local = manifest.parent / source.get("path", "")
            if "path" in source and local.is_file():
                digest = hashlib.sha256(local.read_bytes()).hexdigest()
                if digest != source["sha256"]:
                    errors.append(f"module '{name}': {local.name} has sha256 {digest}")
if data.get("command") and data.get("modules") and data["modules"][-1].get("name") != "huebloom":
    errors.append("the app's own module must come last")
for e in errors:
    print(f"{manifest.name}: {e}", file=sys.stderr)
print(f"{manifest.name}: {'ok' if not errors else 'FAILED'} ({len(names)} modules)")
sys.exit(1 if errors else 0)
