"""NumPy conventions: broadcasting like a ufunc, grids into out= (or refused with nothing written),
native errors as Python's, reprs and pickling."""
import pickle

import numpy as np
import pytest

import velora
from conftest import phase_frame, same_bits


@pytest.fixture
def field(wave):
    return velora.CompleteDipoleField(wave)


# (shapes of x, y, z, t) -> the broadcast shape
BROADCASTS = [
    ((), (), (), (), ()),
    ((5,), (), (), (), (5,)),
    ((4, 1), (1, 3), (), (3,), (4, 3)),
    ((2, 1, 4), (3, 1), (1,), (2, 3, 1), (2, 3, 4)),
    ((0,), (), (), (), (0,)),
    ((3, 0), (1,), (), (), (3, 0)),
    ((1, 1, 1), (), (), (), (1, 1, 1)),
]


@pytest.mark.parametrize("sx,sy,sz,st,shape", BROADCASTS)
def test_queries_broadcast_like_ufuncs(field, sx, sy, sz, st, shape):
    rng = np.random.default_rng(3)
    x, y, z, t = (rng.uniform(0.5, 2.0, s) if s else float(rng.uniform(0.5, 2.0)) for s in (sx, sy, sz, st))
    e = field.electric_field(x, y, z, t)
    assert e.shape == shape + (3,) and e.dtype == np.float64
    psi = field.stream_function(x, z, t)
    assert np.shape(psi) == np.broadcast_shapes(np.shape(x), np.shape(z), np.shape(t))
    # Every element is the scalar query at its own broadcast point.
    bx, by, bz, bt = np.broadcast_arrays(x, y, z, t)
    for index in list(np.ndindex(shape))[:20]:
        one = field.electric_field(float(bx[index]), float(by[index]), float(bz[index]), float(bt[index]))
        assert same_bits(e[index], one)


def test_inputs_of_any_layout_and_type(field):
    base = np.linspace(0.5, 3.0, 24).reshape(4, 6)
    expected = field.planar_electric_field(base, base.T.copy().T, 0.25)
    views = [
        (base.T.copy().T, "Fortran order"),
        (np.ascontiguousarray(base[:, ::-1])[:, ::-1], "negative strides"),
        (np.linspace(0.5, 3.0, 48).reshape(4, 12)[:, ::2] * 0 + base, "strided copy"),
        (base.astype(np.float32).astype(np.float64), "float32 round trip"),
    ]
    for x, what in views:
        assert same_bits(field.planar_electric_field(x, base, 0.25), field.planar_electric_field(np.array(x), base, 0.25)), what
    assert same_bits(field.planar_electric_field(base, base, 0.25), expected)
    # Lists, ints and 0-d arrays are accepted; a 0-d array gives a scalar, as a ufunc does.
    assert same_bits(field.planar_electric_field([1, 2], [0.5, 1.5], 0), field.planar_electric_field(
        np.array([1.0, 2.0]), np.array([0.5, 1.5]), 0.0))
    assert isinstance(field.stream_function(np.array(1.0), np.array(0.5), 0.0), float)
    strided = np.arange(40.0).reshape(8, 5)[::2, 1::2]
    assert same_bits(field.stream_function(strided, 1.0, 0.0), field.stream_function(strided.copy(), 1.0, 0.0))


def test_shapes_that_do_not_broadcast_are_refused(field):
    with pytest.raises(ValueError, match=r"could not be broadcast together with shapes \(3,\) \(4,\)"):
        field.electric_field(np.zeros(3), np.zeros(4), 0.0, 0.0)
    with pytest.raises((TypeError, ValueError)):
        field.electric_field("a", 0.0, 0.0, 0.0)


GRID = velora.PlaneGrid((0.1, -1.0), (0.05, 0.05), 7, 5)


@pytest.mark.parametrize("out,error,message", [
    (np.zeros((5, 7, 2), dtype=np.int32), ValueError, "float64 or float32"),
    (np.zeros((5, 7, 3)), ValueError, r"shape \(5, 7, 2\)"),
    (np.zeros((5, 7)), ValueError, r"shape \(5, 7, 2\)"),
    (np.zeros((7, 5, 2)), ValueError, r"shape \(5, 7, 2\)"),
    (np.zeros((5, 14, 2))[:, ::2], ValueError, "C-contiguous"),
    (np.zeros((2, 5, 7), order="C").transpose(1, 2, 0), ValueError, "C-contiguous"),
    (np.zeros((5, 7, 2)).astype(">f8"), ValueError, "float64 or float32"),
    ([[0.0] * 2] * 35, TypeError, "NumPy array"),
])
def test_out_refusals_write_nothing(field, out, error, message):
    before = np.array(out, copy=True)
    with pytest.raises(error, match=message):
        field.grid(velora.CompleteDipoleQuantity.electric_field, 0.0, GRID, out=out, components="xz")
    assert np.array_equal(np.asarray(out), before)


def test_out_read_only_and_dtype_mismatch_are_refused(field):
    out = np.full((5, 7, 2), 7.0)
    out.flags.writeable = False
    with pytest.raises(ValueError, match="read-only"):
        field.grid(velora.CompleteDipoleQuantity.electric_field, 0.0, GRID, out=out, components="xz")
    out = np.full((5, 7, 2), 7.0)
    with pytest.raises(ValueError, match="dtype"):
        field.grid(velora.CompleteDipoleQuantity.electric_field, 0.0, GRID, out=out, dtype=np.float32, components="xz")
    with pytest.raises(ValueError, match="lie outside"):
        field.grid(velora.CompleteDipoleQuantity.electric_field, 0.0, GRID, rows=(3, 6), out=out[:3], components="xz")
    assert (out == 7.0).all()
    with pytest.raises(ValueError, match="float64 or float32"):
        field.grid(velora.CompleteDipoleQuantity.electric_field, 0.0, GRID, dtype=np.int64, components="xz")


def test_out_is_written_and_returned(field):
    for dtype in (np.float64, np.float32):
        out = np.full((5, 7, 2), np.nan, dtype=dtype)
        result = field.grid(velora.CompleteDipoleQuantity.electric_field, 0.5, GRID, out=out, components="xz")
        assert result is out
        assert same_bits(out, field.grid(velora.CompleteDipoleQuantity.electric_field, 0.5, GRID, dtype=dtype,
                                         components="xz"))
    # One component: (rows, columns), also as a row slice of a bigger array.
    frames = np.zeros((3, 5, 7))
    field.grid(velora.CompleteDipoleQuantity.magnetic_field, 0.5, GRID, out=frames[1], components="y")
    assert same_bits(frames[1], field.grid(velora.CompleteDipoleQuantity.magnetic_field, 0.5, GRID, components="y"))
    assert not frames[0].any() and not frames[2].any()


def test_native_errors_become_python_errors(wave):
    # std::invalid_argument -> ValueError, with the library's message.
    with pytest.raises(ValueError, match="must be below the wave speed"):
        velora.RetardedChargeField(1.0, 2.0, 1.0, 1.0)
    with pytest.raises(ValueError, match="wave data are not set"):
        velora.VeloraAPI().get_electric_field(0.0, 1.0, 0.0, 0.0)
    with pytest.raises(ValueError, match="components"):
        velora.EMField(wave).grid(velora.DipoleQuantity.intensity, 0.0, GRID, components="x")
    with pytest.raises(ValueError):
        velora.contour_dipole_field_lines(velora.CompleteDipoleField(wave), 0.0, GRID, level_step=0.0, level_count=3)
    # Counts beyond 32 bits overflow instead of wrapping.
    with pytest.raises(OverflowError):
        velora.PlaneGrid((0, 0), (1, 1), 2**32, 1)
    with pytest.raises(OverflowError):
        velora.EMField(wave).phase_line_quarter(1.0, -1)
    # std::bad_alloc (the facade refuses a frame that could never fit) -> MemoryError.
    api = velora.VeloraAPI()
    api.set_wave_data(1.0, 1.0)
    api.set_up_xy_plane(0.0, 0.1)
    api.calculate_phase_surface(1.0)
    with pytest.raises(MemoryError):
        api.calculate_field_amplitudes(2**32 - 1, 2**32 - 1)
    assert api.xz_plane_get_electric_amplitudes().shape == (0, 2)
    with pytest.raises(ValueError, match="bad_function_call"):
        velora.polar_plot(None, 0.0, 1.0, 4)
    # A broadcast result too big to allocate fails as NumPy's own allocation does, before any loop.
    with pytest.raises(MemoryError):
        velora.EMField(wave).electric_field(np.zeros(10**6), 0.0, np.zeros((10**6, 1)), 0.0)


def test_reprs_show_the_parameters_and_models_pickle(wave):
    objects = [
        wave, velora.EMField(wave), velora.CompleteDipoleField(wave), velora.ChargeField(1.0, 0.5, 2.0),
        velora.RetardedChargeField(-1.0, 0.25, 2.0, 3.0), GRID, velora.Plane.xy(0.5), velora.Plane.xz(),
    ]
    assert repr(wave) == "WaveData(speed=1.5, circular_frequency=2.0, amplitude_dipole_moment=0.75)"
    assert repr(GRID) == "PlaneGrid(origin=(0.1, -1.0), spacing=(0.05, 0.05), columns=7, rows=5)"
    assert repr(velora.RetardedChargeField(-1.0, 0.25, 2.0, 3.0)) == (
        "RetardedChargeField(charge=-1.0, movement_amplitude=0.25, circular_frequency=2.0, speed=3.0)")
    for o in objects:
        assert repr(pickle.loads(pickle.dumps(o))) == repr(o)
    projected = velora.ProjectedChargeFields(1, 1, 1, 10, 0, 0.5)
    projected.set_observation_point(1.0, -2.0, 0.5)
    assert "center_offset_x=10.0" in repr(projected) and "observation point (1.0, -2.0, 0.5)" in repr(projected)
    api = velora.VeloraAPI()
    assert repr(api) == "VeloraAPI(wave data not set)"
    api.set_wave_data(2.0, 1.5)
    assert repr(api) == "VeloraAPI(circular_frequency=2.0, speed=1.5, amplitude_dipole_moment=1.0)"
    assert pickle.loads(pickle.dumps(velora.CompleteDipoleQuantity.magnetic_field)) == velora.CompleteDipoleQuantity.magnetic_field


def test_grid_coordinates_are_the_library_points():
    u, v = GRID.coordinates()
    assert u.shape == (7,) and v.shape == (5,)
    assert u[3] == 0.1 + 3 * 0.05 and v[4] == -1.0 + 4 * 0.05


def test_facade_lists_into_reused_arrays():
    api = phase_frame(2.0, 10, 3)
    electric = np.empty((44, 2))
    magnetic = np.empty(44)
    assert api.xz_plane_get_electric_amplitudes(out=electric) is electric
    assert same_bits(electric, api.xz_plane_get_electric_amplitudes())
    assert same_bits(api.xz_plane_get_magnetic_amplitudes(out=magnetic), api.xz_plane_get_magnetic_amplitudes())
    for out, error in [(np.full((43, 2), 5.0), ValueError), (np.full((44, 2), 5.0, dtype=np.float32), ValueError),
                       (np.full((44, 4), 5.0)[:, ::2], ValueError), (np.full(88, 5.0), ValueError)]:
        with pytest.raises(error):
            api.xz_plane_get_electric_amplitudes(out=out)
        assert (out == 5.0).all()
