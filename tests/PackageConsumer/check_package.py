#!/usr/bin/env python3
"""Checks a Velora.ManagedWrappers .nupkg: its metadata, the assembly with its XML docs, and one
native library per runtime identifier, each built for its machine; the Windows DLL may import only
Windows' own DLLs, so that it needs nothing beside it."""
import re
import subprocess
import sys
import tempfile
import zipfile

NATIVES = {  # path in the package -> (file magic, ELF e_machine or PE machine)
    "runtimes/linux-x64/native/libvelora_native.so": ("elf", 0x3E),
    "runtimes/linux-arm64/native/libvelora_native.so": ("elf", 0xB7),
    "runtimes/win-x64/native/velora_native.dll": ("pe", 0x8664),
}
WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll", "user32.dll", "advapi32.dll", "ntdll.dll"}


def machine(data: bytes, kind: str) -> int:
    if kind == "elf":
        assert data[:4] == b"\x7fELF", "not an ELF file"
        return int.from_bytes(data[18:20], "little")
    assert data[:2] == b"MZ", "not a PE file"
    pe = int.from_bytes(data[0x3C:0x40], "little")
    assert data[pe:pe + 4] == b"PE\0\0", "no PE header"
    return int.from_bytes(data[pe + 4:pe + 6], "little")


def main(path: str) -> int:
    problems = []
    with zipfile.ZipFile(path) as package:
        names = set(package.namelist())
        nuspec = package.read(next(n for n in names if n.endswith(".nuspec"))).decode()
        for field, pattern in [("id", r"<id>Velora\.ManagedWrappers</id>"),
                               ("licence", r'<license type="expression">MIT</license>'),
                               ("readme", r"<readme>README\.md</readme>"),
                               ("tags", r"<tags>[^<]+</tags>"),
                               ("description", r"<description>[^<]{40,}</description>")]:
            if not re.search(pattern, nuspec):
                problems.append(f"nuspec lacks {field} ({pattern})")
        for needed in ["README.md", "lib/net10.0/ManagedWrappers.dll", "lib/net10.0/ManagedWrappers.xml"]:
            if needed not in names:
                problems.append(f"missing {needed}")
        for native, (kind, expected) in NATIVES.items():
            if native not in names:
                problems.append(f"missing {native}")
                continue
            data = package.read(native)
            try:
                found = machine(data, kind)
                if found != expected:
                    problems.append(f"{native} is built for machine {found:#x}, not {expected:#x}")
            except AssertionError as e:
                problems.append(f"{native}: {e}")
            if kind == "pe":
                with tempfile.NamedTemporaryFile(suffix=".dll") as dll:
                    dll.write(data)
                    dll.flush()
                    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", dll.name],
                                          check=True, capture_output=True, text=True).stdout
                imports = {m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)}
                foreign = imports - WINDOWS_DLLS
                if foreign:
                    problems.append(f"{native} imports {sorted(foreign)}, which Windows does not provide")
                print(f"{native} imports {sorted(imports)}")
    for p in problems:
        print("FAIL", p)
    print(f"{path}: {'ok' if not problems else f'{len(problems)} problems'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
