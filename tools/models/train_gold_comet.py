#!/usr/bin/env python3
"""The Gold Comet train: round front, writes assets/models/train_gold_comet.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trainkit  # noqa: E402

trainkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "train_gold_comet.glb"),
               body=(0.86, 0.64, 0.2), stripe=(0.2, 0.12, 0.08), nose="round")
