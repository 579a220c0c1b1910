"""velora.dask on a distributed LocalCluster of worker processes: the same bytes as the grids made
in this process, a worker killed mid-computation recovered, Zarr written and read back."""
import os
import sys

import numpy as np
import pytest

import velora
from conftest import same_bits

distributed = pytest.importorskip("distributed")
pytest.importorskip("zarr")
import dask  # noqa: E402
import velora.dask as vd  # noqa: E402

WAVE = velora.WaveData(1.0, 2.0, 1.0)
GRID = velora.PlaneGrid((-2.0, -1.5), (0.02, 0.02), 180, 150)
TIMES = np.linspace(0.0, 3.0, 8)


@pytest.fixture(scope="module")
def client():
    # Worker processes import velora and this folder's helpers from the same paths as this one.
    os.environ["PYTHONPATH"] = os.pathsep.join([os.path.dirname(__file__)] + sys.path)
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as c:
        yield c


def local_frames(field, quantity, times, grid, **kwargs):
    return np.stack([field.grid(quantity, float(t), grid, **kwargs) for t in times])


@pytest.mark.parametrize("field,quantity,kwargs", [
    (velora.CompleteDipoleField(WAVE), velora.CompleteDipoleQuantity.electric_field, {}),
    (velora.RetardedChargeField(1.0, 0.3, 1.0, 1.0), velora.RetardedChargeQuantity.magnetic_field, {"dtype": np.float32}),
    (velora.EMField(WAVE), velora.DipoleQuantity.electric_field, {"plane": velora.Plane.xy(0.25),
                                                                   "components": "xy"}),
])
def test_frames_on_worker_processes_equal_the_local_grids(client, field, quantity, kwargs):
    frames = vd.plane_frames(field, quantity, TIMES, GRID, frames_per_chunk=3, rows_per_chunk=40, **kwargs)
    expected = local_frames(field, quantity, TIMES, GRID, **kwargs)
    assert frames.shape == expected.shape and frames.dtype == expected.dtype
    assert frames.numblocks[:2] == (3, 4)
    assert same_bits(client.compute(frames).result(), expected)
    # Any part of it, by any scheduler, is the same bytes.
    assert same_bits(client.compute(frames[2:5, 33:77]).result(), expected[2:5, 33:77])
    with dask.config.set(scheduler="threads"):
        assert same_bits(frames.compute(), expected)


def test_a_killed_worker_is_recovered_and_the_result_exact(client, tmp_path):
    from killing import KillingField

    marker = str(tmp_path / "killed")
    field = velora.CompleteDipoleField(WAVE)
    frames = vd.plane_frames(KillingField(field, marker), velora.CompleteDipoleQuantity.electric_field, TIMES, GRID,
                             rows_per_chunk=50)
    workers_before = set(client.scheduler_info()["workers"])
    result = client.compute(frames, retries=2).result()
    assert os.path.exists(marker), "no worker was killed"
    killed_pid = int(open(marker).read())
    assert killed_pid != os.getpid()
    assert set(client.scheduler_info()["workers"]) != workers_before or len(workers_before) < 3
    assert same_bits(result, local_frames(field, velora.CompleteDipoleQuantity.electric_field, TIMES, GRID))


def test_volumes_equal_the_point_queries(client):
    field = velora.CompleteDipoleField(WAVE)
    x, y, z = np.linspace(-1.0, 1.2, 23), np.linspace(-0.9, 0.8, 17), np.linspace(-1.1, 1.0, 19)
    one = vd.volume(field, 0.75, x, y, z, chunks=(8, 8, 8))
    assert one.shape == (19, 17, 23, 3)
    assert same_bits(client.compute(one).result(), field.electric_field(x, y[:, None], z[:, None, None], 0.75))
    many = vd.volume(field, TIMES[:3], x, y, z, quantity="magnetic_field", chunks=(10, 17, 12))
    expected = field.magnetic_field(x, y[:, None], z[:, None, None], TIMES[:3, None, None, None])
    assert many.shape == (3, 19, 17, 23, 3)
    assert same_bits(client.compute(many).result(), expected)
    with pytest.raises(ValueError):
        vd.volume(field, 0.0, x, y, z, quantity="intensity")


def test_zarr_written_from_workers_reads_back_exact(client, tmp_path):
    import zarr

    field = velora.CompleteDipoleField(WAVE)
    frames = vd.plane_frames(field, velora.CompleteDipoleQuantity.electric_field, TIMES, GRID, rows_per_chunk=75,
                             dtype=np.float32, components="xz")
    stored = vd.to_zarr(frames, str(tmp_path / "frames.zarr"), attrs={"field": repr(field), "times": TIMES.tolist()})
    again = zarr.open(str(tmp_path / "frames.zarr"), mode="r")
    assert stored.shape == again.shape == frames.shape
    assert again.chunks == (1, 75, GRID.columns, 2)
    assert same_bits(again[:], local_frames(field, velora.CompleteDipoleQuantity.electric_field, TIMES, GRID,
                                            dtype=np.float32, components="xz"))
    assert again.attrs["field"] == repr(field) and again.attrs["times"] == TIMES.tolist()


def test_plane_frames_refusals():
    field = velora.CompleteDipoleField(WAVE)
    with pytest.raises(ValueError):
        vd.plane_frames(field, velora.CompleteDipoleQuantity.electric_field, [], GRID)
    with pytest.raises(TypeError):
        vd.plane_frames(field, velora.CompleteDipoleQuantity.electric_field, TIMES, (0, 0, 1, 1))
    # A refusal of the grid call itself reaches the caller when the array is made.
    with pytest.raises(ValueError, match="dtype"):
        vd.plane_frames(field, velora.CompleteDipoleQuantity.electric_field, TIMES, GRID, dtype=np.int32)
