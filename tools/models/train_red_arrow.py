#!/usr/bin/env python3
"""The Red Arrow train: wedge front, writes assets/models/train_red_arrow.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trainkit  # noqa: E402

trainkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "train_red_arrow.glb"),
               body=(0.78, 0.1, 0.08), stripe=(0.96, 0.96, 0.94), nose="wedge")
