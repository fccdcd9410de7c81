"""Reads the resources of a 64-bit Windows program file the way Explorer
does: the version information and the sizes of the icon, from the file's bytes
alone.

  python3 tests/e2e/pe_resources.py capture.exe   prints both
"""

import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


def resources(data):
    """{(type, name, language): bytes} of every resource in the file; names
    given as strings come back as str, numbered ones as int."""
    if data[:2] != b"MZ":
        raise ValueError("not a program file (no MZ)")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise ValueError("not a 64-bit (PE32+) program file")
    resource_rva, _ = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
    if resource_rva == 0:
        return {}
    table = optional + optional_size

    def file_offset(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
            if address <= rva < address + max(size, raw_size):
                return rva - address + raw
        raise ValueError(f"address {rva:#x} lies in no section")

    base = file_offset(resource_rva)

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + offset + 16 + i * 8)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, at)[0]
                name = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    found = {}
    for kind, kinds in entries(0):
        for name, names in entries(kinds & 0x7FFFFFFF):
            for language, leaf in entries(names & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = file_offset(rva)
                found[(kind, name, language)] = data[start:start + size]
    return found


def _version_block(data, at):
    """One VS_VERSIONINFO-style block: (key, value bytes, is text, children, end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if is_text else value_length
    value = data[value_at:value_at + value_size]
    children, child = [], (value_at + value_size + 3) & ~3
    while child < end:
        block = _version_block(data, child)
        children.append(block)
        child = (block[4] + 3) & ~3
    return key, value, is_text, children, end


def version_info(data):
    """{"FileVersion": (a, b, c, d), "ProductVersion": ..., and every string
    of the StringFileInfo tables by name}."""
    blobs = [v for (kind, _, _), v in resources(data).items() if kind == RT_VERSION]
    if not blobs:
        raise ValueError("no version information")
    key, fixed, _, children, _ = _version_block(blobs[0], 0)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        raise ValueError("the version information has no fixed part")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", fixed, 8)
    info = {
        "FileVersion": (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF),
        "ProductVersion": (product_ms >> 16, product_ms & 0xFFFF,
                           product_ls >> 16, product_ls & 0xFFFF),
        "strings": {},
    }
    for key, _, _, tables, _ in children:
        if key != "StringFileInfo":
            continue
        for _, _, _, strings, _ in tables:
            for name, value, _, _, _ in strings:
                info["strings"][name] = value.decode("utf-16-le").rstrip("\0")
    return info


def icon_sizes(data):
    """The sizes (width, height, bits) of the first icon group."""
    all_resources = resources(data)
    groups = sorted(((n, v) for (kind, n, _), v in all_resources.items() if kind == RT_GROUP_ICON),
                    key=lambda item: (isinstance(item[0], str), str(item[0])))
    if not groups:
        return []
    group = groups[0][1]
    count = struct.unpack_from("<H", group, 4)[0]
    sizes = []
    icons = {n: v for (kind, n, _), v in all_resources.items() if kind == RT_ICON}
    for i in range(count):
        w, h, _, _, _, bits, size, number = struct.unpack_from("<BBBBHHIH", group, 6 + i * 14)
        if number not in icons or len(icons[number]) != size:
            raise ValueError(f"icon image {number} of the group is missing or of another size")
        sizes.append((w or 256, h or 256, bits))
    return sizes


if __name__ == "__main__":
    program = open(sys.argv[1], "rb").read()
    print(version_info(program))
    print(icon_sizes(program))
