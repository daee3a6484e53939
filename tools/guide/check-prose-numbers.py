#!/usr/bin/env python3
"""Refuses a number written into the guide's prose by hand, in digits or in words (ctest
Guide.ProseNumbers).

   check-prose-numbers.py <allowed-numbers.txt> <guide.html> [<parameter-notes.tsv> <recipes.tsv>]

Every number the guide states about the product is a placeholder (@NAME@) that the build fills in
from the product's code (tools/guide/GuideFacts), so the text follows the product. What is left in
the source are names that contain digits ("T226", "ISO 266", "EQ 1") and counts of the guide's own
making; allowed-numbers.txt lists them as regular expressions, one a line, each with its reason
after " # ". Text inside <code> and <pre>, quotations of the product's help strip (<q>, checked
against the product by check-guide.sh), tags, attributes and placeholders is not prose; in the
notes and recipes files, the last field of each line is (the settings before it are data, shown
through the plug-in's own value texts)."""

import html.parser
import re
import sys


# Counts and fractions written as words state numbers as much as digits do ("the three highest bands",
# "a tenth of a second"). "One" is left out: it is far more often a pronoun ("each one") than a count.
NUMBER_WORDS = (r"\b(?:two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|twenty|thirty|hundred|thousand"
                r"|twice|thrice|half|halves|third|thirds|quarter|quarters|tenth|tenths|hundredth|hundredths|dozen)\b")


class ProseText(html.parser.HTMLParser):
    skipped = {"code", "pre", "style", "script", "title", "q"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.chunks = []

    def handle_starttag(self, tag, attrs):
        if tag in self.skipped:
            self.depth += 1

    def handle_endtag(self, tag):
        if tag in self.skipped and self.depth > 0:
            self.depth -= 1

    def handle_data(self, data):
        if self.depth == 0:
            self.chunks.append(data)


def main():
    allowed_file, sources = sys.argv[1], sys.argv[2:]
    allowed = []
    with open(allowed_file, encoding="utf-8") as f:
        for line in f:
            pattern = line.split(" # ", 1)[0].strip() if not line.lstrip().startswith("#") else ""
            if pattern:
                allowed.append(re.compile(pattern, re.IGNORECASE))

    chunks = []
    for source in sources:
        with open(source, encoding="utf-8") as f:
            if source.endswith(".tsv"):
                chunks += [line.rsplit("\t", 1)[1] for line in f if "\t" in line and not line.startswith("//")]
            else:
                parser = ProseText()
                parser.feed(f.read())
                chunks += parser.chunks

    text = re.sub(r"\s+", " ", " ".join(chunks))
    text = re.sub(r"@[A-Z_]+@", " ", text)
    for pattern in allowed:
        text = pattern.sub(" ", text)

    problems = []
    for match in re.finditer(r"\d+(?:[.,]\d+)?|%s" % NUMBER_WORDS, text, re.IGNORECASE):
        start = max(0, match.start() - 40)
        problems.append("a bare number in the prose: ...%s..." % text[start:match.end() + 40])

    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        print("%d number(s) written by hand: make each a placeholder filled from the code "
              "(tools/guide/GuideFacts.cpp) or, for a name, add it to %s" % (len(problems), allowed_file))
        return 1
    print("guide prose: every number comes from the code")
    return 0


if __name__ == "__main__":
    sys.exit(main())
