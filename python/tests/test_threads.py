"""The GIL is released during native loops: two Python threads finish two calls sooner than one
thread running them one after the other. A ratio, not a timing goal; the best of a few tries, so a
busy machine does not fail it."""
import os
import threading
import time

import numpy as np
import pytest

import velora
from conftest import phase_frame

pytestmark = pytest.mark.skipif(len(os.sched_getaffinity(0)) < 2, reason="needs two CPUs")


def best_ratio(call, tries=5):
    best = np.inf
    for _ in range(tries):
        start = time.perf_counter()
        call()
        call()
        sequential = time.perf_counter() - start
        threads = [threading.Thread(target=call) for _ in range(2)]
        start = time.perf_counter()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        best = min(best, (time.perf_counter() - start) / sequential)
        if best < 0.7:
            break
    return best


WAVE = velora.WaveData(1.0, 2.0, 1.0)
GRID = velora.PlaneGrid((-4.0, -4.0), (0.02, 0.02), 400, 400)


@pytest.mark.parametrize("name,call", [
    ("charge grid", lambda: velora.RetardedChargeField(1.0, 0.4, 1.0, 1.0).grid(
        velora.RetardedChargeQuantity.electric_field, 0.3, GRID)),
    ("dipole point query", lambda: velora.EMField(WAVE).electric_field(
        np.linspace(-4, 4, 1500)[:, None], 0.5, np.linspace(-4, 4, 1000), 0.25)),
    ("facade frame", lambda: phase_frame(3.0, 400000, 8)),
    ("field lines", lambda: velora.contour_dipole_field_lines(
        velora.CompleteDipoleField(WAVE), 0.3, velora.PlaneGrid((-4, -4), (0.0115, 0.0115), 700, 700),
        level_step=0.5, level_count=2)),
])
def test_two_threads_run_in_parallel(name, call):
    assert best_ratio(call) < 0.85, name


def test_one_facade_from_many_threads_stays_consistent():
    # Set-up and frames from several threads at once on one facade: each call runs alone on it, so
    # every frame read back is whole (list lengths agree with each other).
    api = velora.VeloraAPI()
    api.set_wave_data(1.0, 1.0)
    api.set_up_xy_plane(0.5, 0.1)
    errors = []

    def work(seed):
        rng = np.random.default_rng(seed)
        try:
            for _ in range(30):
                api.calculate_phase_surface(float(rng.uniform(1.0, 4.0)))
                api.calculate_field_amplitudes(int(rng.integers(10, 3000)), 6)
                api.get_electric_field(np.linspace(0, 1, 100), 1.0, 0.0, 1.0)
                assert len(api.xz_plane_get_electric_amplitudes()) % 4 == 0
        except Exception as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=work, args=(s,)) for s in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors
