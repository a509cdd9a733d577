#!/usr/bin/env python3
"""The van road car; writes assets/models/car_van.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import carkit  # noqa: E402

carkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "car_van.glb"),
             (0.95, 0.75, 0.1), length=4.6, roof=(-2.1, 1.1), roof_height=1.75, wheelbase=2.9)
