"""Grids and volumes of Velora's fields as chunked Dask arrays, one native call per chunk.

``plane_frames`` lays a plane grid at many times out as (frames, rows, columns[, components]);
``volume`` a 3-D box of positions, at one time or many, as ([frames,] z, y, x, components);
``to_zarr`` writes either to a Zarr store. Each chunk is computed where Dask puts it (a thread, or
a worker process of a distributed cluster: the fields and grids pickle by their parameters), and
every value is the double the library gives for that point, so the result is the same bit for bit
however it is chunked or scheduled.
"""

import numpy as np
import dask.array as da
from dask.base import tokenize
from dask.highlevelgraph import HighLevelGraph

from . import PlaneGrid

__all__ = ["plane_frames", "volume", "to_zarr"]


def _grid_block(field, quantity, times, grid, rows, dtype, grid_kwargs):
    first = field.grid(quantity, float(times[0]), grid, rows=rows, dtype=dtype, **grid_kwargs)
    block = np.empty((len(times),) + first.shape, dtype=first.dtype)
    block[0] = first
    for i in range(1, len(times)):
        field.grid(quantity, float(times[i]), grid, rows=rows, out=block[i], **grid_kwargs)
    return block


def _splits(total, size):
    size = max(1, int(size))
    return tuple(min(size, total - start) for start in range(0, total, size)) or (0,)


def plane_frames(field, quantity, times, grid, *, frames_per_chunk=1, rows_per_chunk=None, dtype=np.float64,
                 **grid_kwargs):
    """``field.grid(quantity, t, grid, ...)`` at every t of ``times`` as one Dask array.

    Shape (frames, rows, columns) plus the grid's component axis, if it has one. A chunk holds
    ``frames_per_chunk`` frames of ``rows_per_chunk`` rows (all rows by default) and is one native
    grid call per frame. ``grid_kwargs`` (``plane=``, ``components=``) go to every grid call.
    Works for every model with a ``grid`` method: EMField, ChargeField, CompleteDipoleField and
    RetardedChargeField.
    """
    times = np.ascontiguousarray(times, dtype=np.float64)
    if times.ndim != 1 or times.size == 0:
        raise ValueError("times must be a non-empty 1-D sequence")
    if not isinstance(grid, PlaneGrid):
        raise TypeError("grid must be a velora.PlaneGrid")
    # The component axis, from the same call on one point.
    probe = field.grid(quantity, float(times[0]), PlaneGrid(grid.origin, grid.spacing, 1, 1), dtype=dtype,
                       **grid_kwargs)
    components = probe.shape[2:]
    frame_chunks = _splits(times.size, frames_per_chunk)
    row_chunks = _splits(grid.rows, rows_per_chunk or grid.rows)
    name = "velora-plane-frames-" + tokenize(repr(field), repr(quantity), times.tobytes(), repr(grid),
                                              np.dtype(dtype).str, repr(sorted(grid_kwargs.items())),
                                              frame_chunks, row_chunks)
    dsk = {}
    f0 = 0
    for fi, fn in enumerate(frame_chunks):
        r0 = 0
        for ri, rn in enumerate(row_chunks):
            key = (name, fi, ri, 0) + (0,) * len(components)
            dsk[key] = (_grid_block, field, quantity, times[f0:f0 + fn], grid, (r0, r0 + rn), dtype, grid_kwargs)
            r0 += rn
        f0 += fn
    chunks = (frame_chunks, row_chunks, (grid.columns,)) + tuple((c,) for c in components)
    graph = HighLevelGraph.from_collections(name, dsk, dependencies=())
    return da.Array(graph, name, chunks, dtype=probe.dtype)


_VOLUME_QUERIES = {"electric_field", "magnetic_field"}


def _volume_block(field, query, t, x, y, z):
    values = getattr(field, query)(x[None, None, None, :], y[None, None, :, None], z[None, :, None, None],
                                   t[:, None, None, None])
    return np.asarray(values)


def volume(field, t, x, y, z, *, quantity="electric_field", chunks=(32, 32, 32), frames_per_chunk=1):
    """A field at every position (x[i], y[j], z[k]) of a box, shape (z, y, x, 3).

    ``t`` a number gives one volume; a 1-D sequence of times a leading frame axis,
    (frames, z, y, x, 3). ``quantity`` is "electric_field" or "magnetic_field" of any model with
    those queries (CompleteDipoleField, RetardedChargeField, EMField). ``chunks`` gives the chunk
    size along (z, y, x); each chunk is one broadcast point query, a single native loop.
    """
    if quantity not in _VOLUME_QUERIES:
        raise ValueError("quantity must be one of " + ", ".join(sorted(_VOLUME_QUERIES)))
    axes = [np.ascontiguousarray(a, dtype=np.float64) for a in (x, y, z)]
    if any(a.ndim != 1 or a.size == 0 for a in axes):
        raise ValueError("x, y and z must be non-empty 1-D sequences")
    x, y, z = axes
    single = np.ndim(t) == 0
    times = np.atleast_1d(np.asarray(t, dtype=np.float64))
    if times.ndim != 1 or times.size == 0:
        raise ValueError("t must be a number or a non-empty 1-D sequence")
    cz, cy, cx = chunks
    frame_chunks = _splits(times.size, frames_per_chunk)
    z_chunks, y_chunks, x_chunks = _splits(z.size, cz), _splits(y.size, cy), _splits(x.size, cx)
    name = "velora-volume-" + tokenize(repr(field), quantity, times.tobytes(), x.tobytes(), y.tobytes(),
                                        z.tobytes(), frame_chunks, z_chunks, y_chunks, x_chunks)
    dsk = {}

    def starts(sizes):
        return np.concatenate(([0], np.cumsum(sizes)))[:-1]

    for fi, (f0, fn) in enumerate(zip(starts(frame_chunks), frame_chunks)):
        for zi, (z0, zn) in enumerate(zip(starts(z_chunks), z_chunks)):
            for yi, (y0, yn) in enumerate(zip(starts(y_chunks), y_chunks)):
                for xi, (x0, xn) in enumerate(zip(starts(x_chunks), x_chunks)):
                    dsk[(name, fi, zi, yi, xi, 0)] = (_volume_block, field, quantity, times[f0:f0 + fn],
                                                      x[x0:x0 + xn], y[y0:y0 + yn], z[z0:z0 + zn])
    graph = HighLevelGraph.from_collections(name, dsk, dependencies=())
    result = da.Array(graph, name, (frame_chunks, z_chunks, y_chunks, x_chunks, (3,)), dtype=np.float64)
    return result[0] if single else result


def to_zarr(array, store, *, component=None, attrs=None, overwrite=True, compute=True):
    """Writes a Dask array to a Zarr store (a directory path or a zarr store), chunk for chunk,
    and records ``attrs`` (say, the field's repr and the times) in its attributes. Returns the
    zarr array, or with compute=False the delayed write."""
    import zarr

    written = da.to_zarr(array, store, component=component, overwrite=overwrite, compute=compute,
                         return_stored=False)
    if attrs:
        target = zarr.open(store, mode="r+")
        if component is not None:
            target = target[component]
        target.attrs.update(attrs)
    if not compute:
        return written
    opened = zarr.open(store, mode="r")
    return opened[component] if component is not None else opened
