#!/usr/bin/env python3
"""Lays out one edition of the user guide with WeasyPrint (called by RenderGuide.cmake):

   render-edition.py <guide.html> <edition.css> <out.pdf> <title>

The edition gets its own document title, and opens with the bookmarks pane shown (the chapters
as an outline beside the pages), which WeasyPrint's command line cannot ask for."""

import sys

from weasyprint import CSS, HTML


def main():
    source, stylesheet, target, title = sys.argv[1:5]
    document = HTML(filename=source).render(stylesheets=[CSS(filename=stylesheet)])
    document.metadata.title = title

    def open_with_bookmarks(_document, pdf):
        pdf.catalog["PageMode"] = "/UseOutlines"

    document.write_pdf(target, finisher=open_with_bookmarks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
