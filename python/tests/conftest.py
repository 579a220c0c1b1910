import numpy as np
import pytest

import velora


def same_bits(a, b):
    """Equal bit for bit, or both NaN: IEEE leaves a NaN's sign and payload to the instructions
    that made it, which inlined code compiled into two modules may choose differently."""
    a, b = np.asarray(a), np.asarray(b)
    if a.shape != b.shape or a.dtype != b.dtype:
        return False
    bits = np.dtype(f"u{a.dtype.itemsize}")
    nan = np.isnan(a)
    return bool(np.array_equal(nan, np.isnan(b)) and np.array_equal(a[~nan].view(bits), b[~nan].view(bits)))


def phase_frame(t, xz_points, xy_points):
    """A facade with one phase-surface frame computed (c = w = 1, XY plane at 0.5)."""
    api = velora.VeloraAPI()
    api.set_wave_data(1.0, 1.0)
    api.set_up_xy_plane(0.5, 0.1)
    api.calculate_phase_surface(t)
    api.calculate_field_amplitudes(xz_points, xy_points)
    return api


@pytest.fixture
def wave():
    return velora.WaveData(speed=1.5, circular_frequency=2.0, amplitude_dipole_moment=0.75)


@pytest.fixture
def points():
    """Positions with the cases that matter: ordinary ones, the source itself, axes, far points
    and non-finite coordinates."""
    rng = np.random.default_rng(7)
    ordinary = rng.uniform(-4.0, 4.0, size=(200, 3))
    special = np.array([
        [0.0, 0.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, 1.0], [0.0, 1.0, 0.0], [-2.0, 0.5, -3.0],
        [1e6, 0.0, 1e6], [1e-9, 0.0, 1e-9], [np.nan, 0.0, 1.0], [np.inf, 0.0, 1.0], [1.0, -np.inf, 0.0],
    ])
    return np.vstack([ordinary, special])


def pytest_sessionstart(session):
    # The packaging checks name the installed copy the tests must import.
    import os

    expected = os.environ.get("VELORA_EXPECT_PACKAGE")
    if expected and not os.path.realpath(velora.__file__).startswith(os.path.realpath(expected)):
        raise RuntimeError(f"velora imported from {velora.__file__}, not from {expected}")
