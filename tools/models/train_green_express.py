#!/usr/bin/env python3
"""The Green Express train: bullet front, writes assets/models/train_green_express.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trainkit  # noqa: E402

trainkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "train_green_express.glb"),
               body=(0.12, 0.5, 0.28), stripe=(0.85, 0.87, 0.9), nose="bullet")
