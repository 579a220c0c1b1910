"""Every binding's results against the same C++ calls made directly, point by point, by the test's
reference module: equal bit for bit."""
import numpy as np
import pytest

import _velora_reference as ref
import velora
from conftest import same_bits

WAVE = (1.5, 2.0, 0.75)
CHARGE = (1.0, 0.5, 1.25)
RETARDED = (1.0, 0.5, 1.25, 2.0)
PROJECTED = (1.0, 0.5, 1.25, 10.0, -5.0, np.pi / 6)
OBSERVER = (1.0, 2.0, 0.5)


def models():
    wave = velora.WaveData(*WAVE)
    projected = velora.ProjectedChargeFields(*PROJECTED)
    projected.set_observation_point(*OBSERVER)
    return {
        "EMField": (velora.EMField(wave), WAVE),
        "CompleteDipoleField": (velora.CompleteDipoleField(wave), WAVE),
        "ChargeField": (velora.ChargeField(*CHARGE), CHARGE),
        "RetardedChargeField": (velora.RetardedChargeField(*RETARDED), RETARDED),
        "ProjectedChargeFields": (projected, PROJECTED + OBSERVER),
    }


# (model, query, inputs: "xyzt" position and time, "xzt" planar point and time, "xyz", "xz", "t")
QUERIES = [
    ("EMField", "electric_field", "xyzt"), ("EMField", "magnetic_field", "xyzt"),
    ("EMField", "normalized_electric_field", "xyzt"), ("EMField", "normalized_magnetic_field", "xyzt"),
    ("EMField", "electric_field_amplitude", "xyz"), ("EMField", "magnetic_field_amplitude", "xyz"),
    ("EMField", "intensity", "xyz"), ("EMField", "time_for_point", "xz"),
    ("EMField", "distance_for_time", "t"), ("EMField", "radius_for_intensity", "t"),
    ("EMField", "intensity_multiplier", "t"),
    ("CompleteDipoleField", "electric_field", "xyzt"), ("CompleteDipoleField", "magnetic_field", "xyzt"),
    ("CompleteDipoleField", "planar_electric_field", "xzt"), ("CompleteDipoleField", "planar_magnetic_field", "xzt"),
    ("CompleteDipoleField", "electric_field_terms", "xyzt"), ("CompleteDipoleField", "magnetic_field_terms", "xyzt"),
    ("CompleteDipoleField", "radiation_electric_field", "xyzt"),
    ("CompleteDipoleField", "radiation_magnetic_field", "xyzt"),
    ("CompleteDipoleField", "stream_function", "xzt"),
    ("RetardedChargeField", "z_coordinate", "t"), ("RetardedChargeField", "retarded_time", "xyzt"),
    ("RetardedChargeField", "electric_field", "xyzt"), ("RetardedChargeField", "magnetic_field", "xyzt"),
    ("RetardedChargeField", "planar_electric_field", "xzt"), ("RetardedChargeField", "planar_magnetic_field", "xzt"),
    ("ChargeField", "z_coordinate", "t"), ("ChargeField", "z_coordinate_normalized", "t"),
    ("ChargeField", "planar_electric_field", "xzt"), ("ChargeField", "planar_electric_field_direction", "xzt"),
    ("ChargeField", "planar_magnetic_field_amplitude", "xzt"), ("ChargeField", "planar_magnetic_field", "xzt"),
    ("ChargeField", "electric_field_derivative", "xyzt"), ("ChargeField", "magnetic_field", "xyzt"),
    ("ProjectedChargeFields", "project_vector", "xyz"), ("ProjectedChargeFields", "get_pointing_vector", "t"),
    ("ProjectedChargeFields", "get_projected_magnetic_field", "t"),
    ("ProjectedChargeFields", "get_projected_electric_field_derivative", "t"),
]


def columns(points, kind):
    x, y, z = points.T
    t = np.linspace(-3.0, 7.0, len(points))
    t[-3:] = [0.0, np.nan, 1e9]
    return {"xyzt": [x, y, z, t], "xzt": [x, z, t], "xyz": [x, y, z], "xz": [x, z], "t": [t]}[kind]


@pytest.mark.parametrize("model,query,kind", QUERIES)
def test_point_queries_equal_the_library(points, model, query, kind):
    field, params = models()[model]
    args = columns(points, kind)
    got = getattr(field, query)(*args)
    expected = np.array(ref.point(f"{model}.{query}", list(params), np.stack(args, axis=1)))
    assert same_bits(got.reshape(-1), expected)
    # A scalar call gives the same doubles as its point of the array call.
    one = getattr(field, query)(*[float(a[3]) for a in args])
    assert same_bits(np.asarray(one).reshape(-1), got[3].reshape(-1))


def test_facade_queries_and_lists_equal_the_library(points):
    api = velora.VeloraAPI()
    api.set_wave_data(2.0, 1.5, 0.75)
    x, y, z = points.T
    t = np.linspace(0.0, 5.0, len(points))
    em = velora.EMField(velora.WaveData(1.5, 2.0, 0.75))
    # The facade's queries are the model's (its own argument order, t first).
    assert same_bits(api.get_electric_field(t, x, y, z), em.electric_field(x, y, z, t))
    assert same_bits(api.get_normalized_magnetic_field(t, x, y, z), em.normalized_magnetic_field(x, y, z, t))
    assert same_bits(api.get_intensity(x, y, z), em.intensity(x, y, z))
    assert same_bits(api.get_time(x, z), em.time_for_point(x, z))
    assert same_bits(api.get_electric_amplitude(x, y, z), em.electric_field_amplitude(x, y, z))

    for phase, parameter in [(True, 3.25), (False, 0.02)]:
        api = velora.VeloraAPI()
        api.set_wave_data(1.0, 1.0)
        api.set_up_xy_plane(0.5, 0.1)
        if phase:
            api.calculate_phase_surface(parameter)
        else:
            api.calculate_equal_intensity_surface(parameter)
        api.calculate_field_amplitudes(24, 12)
        expected = ref.facade_frame(1.0, 1.0, 0.5, 0.1, phase, parameter, 24, 12)
        for name, values in expected.items():
            if name == "radii":
                got = [api.xz_plane_phase_surface_radius(), api.xy_plane_phase_surface_radius(),
                       api.xz_plane_equal_intensity_surface_radius(),
                       api.xy_plane_equal_intensity_surface_inner_radius(),
                       api.xy_plane_equal_intensity_surface_outer_radius()]
            elif name == "plot_intensity":
                got = api.plot_intensity(90)
            else:
                got = getattr(api, name)()
            assert same_bits(np.asarray(got, dtype=np.float64).reshape(-1), np.array(values)), name
            assert len(values) > 0, name


@pytest.mark.parametrize("phase,parameter", [(True, 2.5), (False, 0.05)])
def test_line_quarters_and_mirrored_amplitudes_equal_the_library(phase, parameter):
    em = velora.EMField(velora.WaveData(*WAVE))
    line = em.phase_line_quarter(parameter, 40) if phase else em.intensity_line_quarter(parameter, 40)
    expected = ref.em_line(list(WAVE), phase, parameter, 40, 3)
    assert line.shape == (41, 2)
    for got, name in [(line, "line"), (em.generate_electric_amplitudes(line, 3), "electric"),
                      (em.generate_magnetic_amplitudes(line, 3), "magnetic"),
                      (em.amplitudes_origin_points(line, 3), "origins")]:
        assert same_bits(got.reshape(-1), np.array(expected[name])), name


GRID = velora.PlaneGrid((-2.05, -1.95), (0.1, 0.075), 41, 53)  # passes through neither axis exactly
GRID_ON_AXES = velora.PlaneGrid((-1.0, -1.0), (0.25, 0.25), 9, 9)  # through the source
GRIDS = [
    ("EMField", velora.DipoleQuantity.electric_field, None, None, 0),
    ("EMField", velora.DipoleQuantity.magnetic_field, "y", None, 0b010),
    ("EMField", velora.DipoleQuantity.normalized_electric_field, "xz", velora.Plane.xy(0.5), 0b101),
    ("EMField", velora.DipoleQuantity.intensity, None, velora.Plane.xy(-0.25), 0),
    ("ChargeField", velora.ChargePlaneQuantity.electric_field, None, None, 0),
    ("ChargeField", velora.ChargePlaneQuantity.magnetic_field, None, None, 0),
    ("ChargeField", velora.ChargePlaneQuantity.electric_field_direction, "z", None, 0b10),
    ("CompleteDipoleField", velora.CompleteDipoleQuantity.electric_field, "xz", None, 0b101),
    ("CompleteDipoleField", velora.CompleteDipoleQuantity.magnetic_field, "y", None, 0b010),
    ("CompleteDipoleField", velora.CompleteDipoleQuantity.electric_field, None, velora.Plane.xy(0.3), 0),
    ("CompleteDipoleField", velora.CompleteDipoleQuantity.magnetic_field, "xy", velora.Plane.xy(-0.7), 0b011),
    ("RetardedChargeField", velora.RetardedChargeQuantity.electric_field, "xz", None, 0b101),
    ("RetardedChargeField", velora.RetardedChargeQuantity.magnetic_field, "y", None, 0b010),
    ("RetardedChargeField", velora.RetardedChargeQuantity.electric_field, None, velora.Plane.xy(0.3), 0),
]


@pytest.mark.parametrize("model,quantity,components,plane,mask", GRIDS)
@pytest.mark.parametrize("grid", [GRID, GRID_ON_AXES], ids=["offset", "axes"])
@pytest.mark.parametrize("t", [0.7, 1e17], ids=["t", "huge-t"])
def test_grids_equal_the_library(model, quantity, components, plane, mask, grid, t):
    field, params = models()[model]
    kwargs = {}
    if components is not None:
        kwargs["components"] = components
    if plane is not None:
        kwargs["plane"] = plane
    g = [*grid.origin, *grid.spacing, grid.columns, grid.rows]
    plane_args = [] if plane is None else [plane.height]
    expected = np.array(ref.grid(model, int(quantity), list(params), t, g, mask, plane_args))
    whole = field.grid(quantity, t, grid, **kwargs)
    assert whole.shape[:2] == (grid.rows, grid.columns)
    assert same_bits(whole.reshape(-1), expected)
    # Rows in pieces into one out= array: the same bytes.
    pieces = np.full_like(whole, -1.0)
    for begin, end in [(0, 5), (5, 6), (6, grid.rows)]:
        field.grid(quantity, t, grid, rows=(begin, end), out=pieces[begin:end], **kwargs)
    assert same_bits(pieces, whole)
    # Split between threads: the same bytes again.
    assert same_bits(field.grid(quantity, t, grid, threads=3, **kwargs), whole)
    # float32: the library's own narrowing.
    single = field.grid(quantity, t, grid, dtype=np.float32, **kwargs)
    expected32 = np.array(ref.grid_float(model, int(quantity), list(params), t, g, mask, plane_args), dtype=np.float32)
    assert single.dtype == np.float32 and same_bits(single.reshape(-1), expected32)


def test_field_lines_equal_the_library():
    wave = velora.WaveData(*WAVE)
    complete = velora.CompleteDipoleField(wave)
    grid = velora.PlaneGrid((-3.0, -3.0), (0.05, 0.05), 121, 121)
    points, starts = ref.dipole_lines(list(WAVE), 0.4, [-3.0, -3.0, 0.05, 0.05, 121, 121], 0.25, 6, 0.2)
    lines = velora.contour_dipole_field_lines(complete, 0.4, grid, level_step=0.25, level_count=6, source_radius=0.2)
    assert len(lines) == len(starts) - 1 > 0
    assert same_bits(np.concatenate(lines).reshape(-1), np.array(points))
    assert [len(line) for line in lines] == list(np.diff(starts))
    packed_points, packed_starts = velora.contour_dipole_field_lines(
        complete, 0.4, grid, level_step=0.25, level_count=6, source_radius=0.2, packed=True)
    assert same_bits(packed_points.reshape(-1), np.array(points)) and list(packed_starts) == list(starts)

    charge = velora.RetardedChargeField(*RETARDED)
    points, starts = ref.charge_lines(list(RETARDED), 0.3, [-3.0, -2.0, 3.0, 2.0], 12, 0.1)
    lines = velora.trace_charge_field_lines(charge, 0.3, (-3.0, -2.0, 3.0, 2.0), seed_count=12, seed_radius=0.1)
    assert len(lines) == len(starts) - 1 > 0
    assert same_bits(np.concatenate(lines).reshape(-1), np.array(points))
