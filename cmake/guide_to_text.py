#!/usr/bin/env python3
"""Turns the user guide (docs/user-guide.md) into the plain texts of the
release zip, which a Windows user opens with a double-click in Notepad:
user-guide.txt, the whole guide, and readme.txt, a few of its sections.

  guide_to_text.py GUIDE.md USER-GUIDE.txt README.txt VERSION

Both are UTF-8 with a byte-order mark (without it older Notepads guess a
code page and garble the Chinese) and CRLF line ends, with no Markdown left:
headings are underlined, tables become lists of their rows, links and
emphasis keep only their words, and every line is wrapped to fit a window
of 80 columns (a Chinese character takes two). The spaces inside a code span
are kept as they are: the notices the guide quotes begin with five.
"""

import re
import sys
import unicodedata

WIDTH = 78
# No line starts with these, none ends with the opening ones.
NO_LINE_START = set("，。、；：！？）」』”’》…·,.;:!?)]}")
NO_LINE_END = set("（「『“‘《([{")
# A code span, which no line break cuts, is marked while lines are wrapped.
SPAN_START, SPAN_END = "\ue000", "\ue001"
KEPT_SPACE = "\u00a0"

# The readme: per language, the guide's section of that language, the
# sections taken from it (a number: only that many of its first blocks), and
# the line that points to the whole guide.
README = [
    ("中文", [("它做什么", None), ("用快捷键启动", None), ("图片去了哪里", 1)],
     "完整的说明（所有按键、格式、退出代码）在同一文件夹的 user-guide.txt 里。"),
    ("English", [("What it does", None), ("Starting it from a shortcut key", None),
                 ("Where pictures go", 1)],
     "The whole guide (every key and button, the format, exit codes) is in "
     "user-guide.txt in the same folder."),
]


def width(text):
    return sum(0 if c in (SPAN_START, SPAN_END) else 2 if unicodedata.east_asian_width(c) in "WF" else 1
               for c in text)


def inline(text):
    """Markdown's inline syntax to plain words."""
    def code(match):
        return SPAN_START + match[1].replace(" ", KEPT_SPACE) + SPAN_END
    out, at = [], 0
    for match in re.finditer(r"`([^`]*)`", text):
        out.append(plain(text[at:match.start()]))
        out.append(code(match))
        at = match.end()
    out.append(plain(text[at:]))
    return "".join(out)


def plain(text):
    text = re.sub(r"!?\[([^\]]*)\]\((#[^)]*)\)", r"\1", text)           # anchors
    text = re.sub(r"!?\[([^\]]*)\]\(([^)]*)\)", r"\1 (\2)", text)        # links
    text = re.sub(r"\*\*(.+?)\*\*", r"\1", text)
    text = re.sub(r"(?<![\w*])\*(\S(?:.*?\S)?)\*(?![\w*])", r"\1", text)
    return re.sub(r"\\([\\`*_|#\[\]()])", r"\1", text)


def join(lines):
    """The lines of one paragraph as one text: Chinese runs on without a space."""
    text = ""
    for line in (line.strip() for line in lines):
        if text and line:
            wide = width(text[-1]) == 2 and (width(line[0]) == 2 or text[-1] in NO_LINE_START)
            text += "" if wide else " "
        text += line
    return text


def pieces(text):
    """(piece, space before it) for wrapping: words, and Chinese characters
    one by one where a line may break between them."""
    out = []
    for word in text.split(" "):
        if not word:
            continue
        start = len(out)
        current, in_span = "", False
        for c in word:
            if not in_span and current and width(c) == 2 and width(current[-1]) == 2 \
                    and c not in NO_LINE_START and current[-1] not in NO_LINE_END:
                out.append((current, len(out) == start))
                current = ""
            in_span = (in_span or c == SPAN_START) and c != SPAN_END
            current += c
        out.append((current, len(out) == start))
    return out


def wrap(text, first="", rest=""):
    lines, line = [], first
    empty = True
    for piece, spaced in pieces(text):
        gap = " " if spaced and not empty else ""
        if not empty and width(line) + len(gap) + width(piece) > WIDTH:
            lines.append(line)
            line, gap = rest, ""
        line += gap + piece
        empty = False
    lines.append(line)
    return [line.rstrip().replace(KEPT_SPACE, " ").replace(SPAN_START, "").replace(SPAN_END, "")
            for line in lines]


def cells(row):
    row = row.strip()
    row = row[1:] if row.startswith("|") else row
    row = row[:-1] if row.endswith("|") and not row.endswith("\\|") else row
    return [c.strip() for c in re.split(r"(?<!\\)\|", row)]


def blocks(markdown):
    """The guide as blocks: (kind, content)."""
    lines = markdown.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        heading = re.match(r"(#{1,6})\s+(.*?)\s*#*\s*$", line)
        if heading:
            yield "heading", (len(heading[1]), inline(heading[2]))
            i += 1
            continue
        if re.fullmatch(r"\s*([-*_])(\s*\1){2,}\s*", line):
            i += 1
            continue
        if line.lstrip().startswith("|"):
            rows = []
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            body = [r for r in rows[1:] if not all(re.fullmatch(r":?-+:?", c) for c in r)]
            yield "table", ([inline(c) for c in rows[0]], [[inline(c) for c in r] for r in body])
            continue
        item = re.match(r"(\s*)([-*+]|\d+[.)])\s+(.*)", line)
        if item:
            items = []
            while i < len(lines) and (item := re.match(r"(\s*)([-*+]|\d+[.)])\s+(.*)", lines[i])):
                text = [item[3]]
                i += 1
                while i < len(lines) and lines[i].strip() and lines[i].startswith(" ") \
                        and not re.match(r"\s*([-*+]|\d+[.)])\s", lines[i]):
                    text.append(lines[i])
                    i += 1
                items.append((item[2], inline(join(text))))
            yield "list", items
            continue
        # As in Markdown, only a list that starts at 1 breaks into a paragraph.
        text = []
        while i < len(lines) and lines[i].strip() and not re.match(r"(#{1,6}\s|\s*\||\s*([-*+]|1[.)])\s)", lines[i]):
            text.append(lines[i])
            i += 1
        yield "paragraph", inline(join(text))


def render(block):
    kind, content = block
    if kind == "heading":
        level, text = content
        rule = ("=" if level <= 2 else "-") * width(text)
        return [rule, text, rule] if level == 1 else [text, rule]
    if kind == "paragraph":
        return wrap(content)
    if kind == "list":
        out = []
        for marker, text in content:
            bullet = "•" if marker in "-*+" else marker
            out += wrap(text, bullet + " ", " " * (width(bullet) + 1))
        return out
    # A table: its header's names, then each row, its first cell above the
    # others, indented.
    header, rows = content
    out = wrap(" / ".join(header))
    for row in rows:
        out.append("")
        out += wrap(row[0])
        if len(row) == 2:
            out += wrap(row[1], "    ", "    ")
        else:
            for name, cell in zip(header[1:], row[1:]):
                out += wrap(f"{name}: {cell}", "    ", "      ")
    return out


def text_of(parts):
    lines = []
    for part in parts:
        if lines:
            lines.append("")
        lines += part
    return "\ufeff" + "".join(line + "\r\n" for line in lines)


def sections(all_blocks):
    """{language section's title: {section title: its blocks}}."""
    found, language, section = {}, None, None
    for block in all_blocks:
        if block[0] == "heading" and block[1][0] == 2:
            language = found.setdefault(block[1][1], {})
            section = None
        elif block[0] == "heading" and block[1][0] == 3 and language is not None:
            section = language.setdefault(block[1][1], [])
        elif section is not None:
            section.append(block)
    return found


def readme(all_blocks, version):
    found = sections(all_blocks)
    parts = [render(("heading", (1, f"capture {version}")))]
    for language, wanted, closing in README:
        if language not in found:
            raise SystemExit(f"the guide has no section {language!r}")
        parts.append(render(("heading", (2, language))))
        for title, count in wanted:
            if title not in found[language]:
                raise SystemExit(f"the guide's section {language!r} has no {title!r}")
            parts.append(render(("heading", (3, title))))
            parts += [render(b) for b in found[language][title][:count]]
        parts.append(wrap(closing))
    return text_of(parts)


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__.split("\n\n")[1])
    source, guide_out, readme_out, version = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        all_blocks = list(blocks(f.read()))
    for path, text in ((guide_out, text_of(render(b) for b in all_blocks)),
                       (readme_out, readme(all_blocks, version))):
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
