#!/usr/bin/env python3
"""Market station: platform, canopy, benches, stairs and its name signs; writes station_market.glb."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stationkit  # noqa: E402

stationkit.build(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "station_market.glb"),
                 "Market")
