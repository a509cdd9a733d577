#!/usr/bin/env python3
"""The coupe road car, long and low, in pearl white; writes assets/models/car_coupe.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import carkit  # noqa: E402

carkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "car_coupe.glb"),
             (0.9, 0.91, 0.93), length=4.5, roof=(-1.0, 0.35), roof_height=1.32, wheelbase=2.8)
