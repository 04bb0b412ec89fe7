"""Region analysis of outline pages, the way the bucket canvas sees them.

The canvas reduces every channel to 0 or 255 at 0.3 and floods 4-connected
pixels of equal value, so this module does exactly that and reports the
components. It does not judge whether a region is pleasant to colour; it only
catches leaks (too few regions), specks (tiny regions) and a split border.
"""

import numpy as np

THRESHOLD = 77  # value / 255 >= 0.3  <=>  value >= 76.5


def binarise(rgba):
    """Packs the four binarised channels of an HxWx4 uint8 array into codes 0..15."""
    bits = (rgba >= THRESHOLD).astype(np.uint8)
    return bits[..., 0] | (bits[..., 1] << 1) | (bits[..., 2] << 2) | (bits[..., 3] << 3)


class _UnionFind:
    def __init__(self):
        self.parent = []

    def make(self):
        self.parent.append(len(self.parent))
        return len(self.parent) - 1

    def find(self, a):
        p = self.parent
        while p[a] != a:
            p[a] = p[p[a]]
            a = p[a]
        return a

    def union(self, a, b):
        ra, rb = self.find(a), self.find(b)
        if ra != rb:
            self.parent[max(ra, rb)] = min(ra, rb)


def _row_runs(row):
    """Start, end (exclusive) and code of each run of equal codes in one row."""
    change = np.flatnonzero(row[1:] != row[:-1]) + 1
    starts = np.concatenate(([0], change))
    ends = np.concatenate((change, [row.shape[0]]))
    return starts.tolist(), ends.tolist(), row[starts].tolist()


class RegionReport:
    def __init__(self, count, sizes, codes, border_components, where=None):
        self.count = count
        self.where = where or []      # one (x, y) pixel inside each component
        self.sizes = sizes            # pixel count per component
        self.codes = codes            # binarised RGBA code per component
        self.border_components = border_components  # transparent components touching the edge

    def tiny(self, limit):
        return sorted(s for s in self.sizes if s < limit)

    def transparent_sizes(self):
        return sorted((s for s, c in zip(self.sizes, self.codes) if c == 0), reverse=True)


def _join_rows(codes, uf):
    """The runs of every row, each with a union-find id, runs of equal code in touching rows joined."""
    rows = []
    prev = None
    for y in range(codes.shape[0]):
        starts, ends, vals = _row_runs(codes[y])
        ids = [uf.make() for _ in starts]
        if prev is not None:
            ps, pe, pv, pids = prev
            i = j = 0
            while i < len(starts) and j < len(ps):
                # Runs overlap when their column spans intersect.
                if ends[i] > ps[j] and pe[j] > starts[i] and vals[i] == pv[j]:
                    uf.union(ids[i], pids[j])
                if ends[i] < pe[j]:
                    i += 1
                else:
                    j += 1
        prev = (starts, ends, vals, ids)
        rows.append(prev)
    return rows


def analyse(rgba):
    """Counts the 4-connected components of equal binarised value."""
    codes = binarise(rgba)
    h, w = codes.shape
    uf = _UnionFind()
    rows = _join_rows(codes, uf)
    # Run ids are handed out in row order, so these lists are indexed by run id.
    run_size = [e - s for starts, ends, _, _ in rows for s, e in zip(starts, ends)]
    run_code = [v for _, _, vals, _ in rows for v in vals]
    run_ids_by_row = [(starts, ends, ids) for starts, ends, _, ids in rows]

    sizes = {}
    comp_code = {}
    for r in range(len(run_size)):
        root = uf.find(r)
        sizes[root] = sizes.get(root, 0) + run_size[r]
        comp_code[root] = run_code[r]
    where = {}
    for y, (starts, ends, ids) in enumerate(run_ids_by_row):
        for s, rid in zip(starts, ids):
            where.setdefault(uf.find(rid), (s, y))

    border = set()
    for y in (0, h - 1):
        for s, e, rid in zip(*run_ids_by_row[y]):
            if run_code[rid] == 0:
                border.add(uf.find(rid))
    for y in range(h):
        starts, ends, ids = run_ids_by_row[y]
        for rid in (ids[0], ids[-1]):
            if run_code[rid] == 0:
                border.add(uf.find(rid))

    roots = sorted(sizes)
    return RegionReport(len(roots), [sizes[r] for r in roots], [comp_code[r] for r in roots], border,
                        [where[r] for r in roots])


def label_image(rgba):
    """Component index of every pixel (same components as analyse)."""
    codes = binarise(rgba)
    h, w = codes.shape
    uf = _UnionFind()
    rows = [(starts, ends, ids) for starts, ends, _, ids in _join_rows(codes, uf)]
    labels = np.empty((h, w), dtype=np.int32)
    for y, (starts, ends, ids) in enumerate(rows):
        for s, e, rid in zip(starts, ends, ids):
            labels[y, s:e] = uf.find(rid)
    return labels, codes


def heal(rgba, ink, speck):
    """Merges specks into their surroundings.

    Where two lines meet at a shallow angle their anti-aliased edges leave a
    few faint pixels between them that the binarised mask sees as a separate
    region nobody could ever tap. Transparent specks become solid ink, ink
    specks become transparent; the picture does not visibly change.
    """
    out = rgba.copy()
    for _ in range(3):
        labels, codes = label_image(out)
        counts = np.bincount(labels.ravel())
        small = counts < speck
        small[counts == 0] = False
        if not small.any():
            break
        mask = small[labels]
        ink_mask = mask & (codes == 0)
        clear_mask = mask & (codes != 0)
        out[ink_mask, 0], out[ink_mask, 1], out[ink_mask, 2] = ink
        out[ink_mask, 3] = 255
        out[clear_mask] = 0
    return out
