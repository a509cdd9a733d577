#!/usr/bin/env python3
"""The Blue Line train: flat front, writes assets/models/train_blue_line.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trainkit  # noqa: E402

trainkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "train_blue_line.glb"),
               body=(0.16, 0.36, 0.72), stripe=(0.98, 0.8, 0.12), nose="flat")
