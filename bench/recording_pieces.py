"""Where the record files of one run lie in the stream the simulated receiver sent.

Each file must be one piece of the stream, the pieces in the order of the
files' numbers. Across a cut (the next file begun while recording) nothing
may be missing or repeated; across a restart (the watchdog's, a new search)
the stream goes on without being recorded, and that gap is only reported.
"""

import re


def numbered_files(folder, extension):
    """The record files in a folder with the extension, in recording order."""
    import os

    def number(name):
        match = re.search(r"_n(\d+)\.[^.]*$", name)
        return int(match.group(1)) if match else 0

    names = [n for n in os.listdir(folder) if n.endswith(extension)]
    return [os.path.join(folder, n) for n in sorted(names, key=number)]


def locate(sent, pieces):
    """For each piece (bytes), its offset in sent, searched after the previous one; -1 when absent."""
    offsets = []
    start = 0
    for piece in pieces:
        at = sent.find(piece, start) if piece else start
        offsets.append(at)
        if at >= 0:
            start = at + len(piece)
    return offsets


def gaps(sent, pieces):
    """Offsets, and the bytes of the stream between each piece and the next (negative: overlap)."""
    offsets = locate(sent, pieces)
    between = []
    for i in range(1, len(pieces)):
        if offsets[i - 1] < 0 or offsets[i] < 0:
            between.append(None)
        else:
            between.append(offsets[i] - (offsets[i - 1] + len(pieces[i - 1])))
    return offsets, between
