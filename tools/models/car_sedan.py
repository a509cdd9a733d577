#!/usr/bin/env python3
"""The sedan road car; writes assets/models/car_sedan.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import carkit  # noqa: E402

carkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "car_sedan.glb"),
             (0.15, 0.35, 0.8), length=4.4, roof=(-1.1, 0.7), roof_height=1.42, wheelbase=2.7)
