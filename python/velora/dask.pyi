from typing import Any, Optional, Tuple, Union

import dask.array as da
import numpy.typing as npt

from ._velora import PlaneGrid

def plane_frames(field: Any, quantity: Any, times: npt.ArrayLike, grid: PlaneGrid, *, frames_per_chunk: int = 1,
                 rows_per_chunk: Optional[int] = None, dtype: npt.DTypeLike = ..., **grid_kwargs: Any) -> da.Array: ...
def volume(field: Any, t: Union[float, npt.ArrayLike], x: npt.ArrayLike, y: npt.ArrayLike, z: npt.ArrayLike, *,
           quantity: str = "electric_field", chunks: Tuple[int, int, int] = (32, 32, 32),
           frames_per_chunk: int = 1) -> da.Array: ...
def to_zarr(array: da.Array, store: Any, *, component: Optional[str] = None, attrs: Optional[dict] = None,
            overwrite: bool = True, compute: bool = True) -> Any: ...
