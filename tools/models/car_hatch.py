#!/usr/bin/env python3
"""The hatch road car; writes assets/models/car_hatch.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import carkit  # noqa: E402

carkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "car_hatch.glb"),
             (0.82, 0.15, 0.12), length=4.0, roof=(-1.6, 0.6), roof_height=1.5, wheelbase=2.5)
