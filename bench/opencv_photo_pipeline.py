#!/usr/bin/python3
"""The reference for bench_phototrace: the same steps from a JPEG to labelled regions, in OpenCV.

Decodes the JPEG at a quarter of each side (as the app's decoder does for a page), shrinks it to fit
1024 x 724, smooths it with a bilateral filter, reduces it to 9 colours with k-means in Lab (trained
on every fourth pixel each way, as the app is, then every pixel to its nearest centre), and labels
the connected areas of each colour. One thread. Prints the CPU milliseconds of each run, one a
line, after one run to warm up. Needs Debian's python3-opencv (tools/install-asset-deps.sh).
Usage: opencv_photo_pipeline.py FILE.jpg RUNS
"""

import sys
import time

import cv2
import numpy as np

PAGE_W, PAGE_H = 1024, 724
COLOURS = 9


def page(path):
    img = cv2.imread(path, cv2.IMREAD_REDUCED_COLOR_4)
    h, w = img.shape[:2]
    scale = min(PAGE_W / w, PAGE_H / h)
    img = cv2.resize(img, (round(w * scale), round(h * scale)), interpolation=cv2.INTER_AREA)
    smooth = cv2.bilateralFilter(img, 9, 40, 5)
    lab = cv2.cvtColor(smooth.astype(np.float32) / 255.0, cv2.COLOR_BGR2Lab).reshape(-1, 3)
    grid = cv2.cvtColor(smooth[1::4, 1::4].astype(np.float32) / 255.0, cv2.COLOR_BGR2Lab).reshape(-1, 3)
    criteria = (cv2.TERM_CRITERIA_EPS + cv2.TERM_CRITERIA_MAX_ITER, 20, 0.01)
    _, _, centres = cv2.kmeans(grid, COLOURS, None, criteria, 1, cv2.KMEANS_PP_CENTERS)
    _, nearest = cv2.batchDistance(lab, centres, cv2.CV_32F, normType=cv2.NORM_L2SQR, K=1)
    cluster = nearest.astype(np.uint8).reshape(smooth.shape[:2])
    regions = 0
    for k in range(COLOURS):
        n, _ = cv2.connectedComponents((cluster == k).astype(np.uint8), connectivity=4)
        regions += n - 1
    return regions


def main():
    cv2.setNumThreads(1)
    cv2.setRNGSeed(1)
    path, runs = sys.argv[1], int(sys.argv[2])
    page(path)
    for _ in range(runs):
        start = time.process_time()
        page(path)
        print(f"{(time.process_time() - start) * 1000:.3f}", flush=True)


if __name__ == "__main__":
    main()
