"""Velora from Python: the fields of an oscillating electric dipole and of an oscillating point
charge, computed by the Velora C++ library, with NumPy arrays in and out.

Point queries broadcast their arguments like ufuncs and return float64 arrays whose trailing axis
holds the components; grids come from one native call and write into ``out=`` when given. Every
native loop runs without the GIL. ``velora.dask`` builds chunked Dask arrays of grids and volumes.
"""

from ._velora import (
    ChargeField,
    ChargePlaneQuantity,
    CompleteDipoleField,
    CompleteDipoleQuantity,
    DipoleQuantity,
    EMField,
    Plane,
    PlaneGrid,
    ProjectedChargeFields,
    RetardedChargeField,
    RetardedChargeQuantity,
    VeloraAPI,
    WaveData,
    contour_dipole_field_lines,
    polar_plot,
    trace_charge_field_lines,
)

__version__ = "0.1.0"

__all__ = [
    "ChargeField",
    "ChargePlaneQuantity",
    "CompleteDipoleField",
    "CompleteDipoleQuantity",
    "DipoleQuantity",
    "EMField",
    "Plane",
    "PlaneGrid",
    "ProjectedChargeFields",
    "RetardedChargeField",
    "RetardedChargeQuantity",
    "VeloraAPI",
    "WaveData",
    "contour_dipole_field_lines",
    "polar_plot",
    "trace_charge_field_lines",
]
