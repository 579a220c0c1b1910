/*
 * Exposes the complete dipole field to Python, both as totals and split into its quasi-static,
 * induction and radiation terms. The C++ class is bound directly, since its wave data can be read
 * back and is enough for repr and pickling. Point queries go through defQuery, whose callbacks
 * read one set of arguments from v and write the result to o; the split ones share putTerms. The
 * class depends on the Python type WaveData, which bindEMField registers.
 */
#include <pybind11/numpy.h>

#include "Bindings.h"
#include "Arguments.h"
#include "GridOutput.h"
#include "Queries.h"
#include "Repr.h"
#include "grids/CompleteFieldGrid.h"
#include "complete/CompleteDipoleField.h"

namespace VeloraPython {

namespace {

using Velora::CompleteDipoleField;
using Velora::Vec2;
using Velora::Vec3;

// Lays the three terms out as consecutive rows of three doubles, which is what the trailing shape
// {3, 3} of its callers describes: the term index first, the component second. The y component of
// the induction term, for instance, lands in o[3 + 1]. The caller must provide room for nine
// doubles at o.
void putTerms(double* o, const Velora::FieldTerms& terms) {
    put(o, terms.quasiStatic);
    put(o + 3, terms.induction);
    put(o + 6, terms.radiation);
}

}  // namespace

void bindCompleteDipoleField(py::module_& m) {
    py::class_<CompleteDipoleField> cls(m, "CompleteDipoleField",
                                        "The complete field of the dipole p0*cos(w*t) along z: quasi-static, induction "
                                        "and radiation terms at the retarded time. Queries broadcast.");
    // The constructor, wave_data, repr and pickling all convert a WaveData between C++ and Python,
    // so each fails when called unless bindEMField has registered that type. The pickled state is
    // a one-element tuple holding the WaveData object, which is pickled by its own support.
    cls.def(py::init<const Velora::WaveData&>(), py::arg("wave_data"))
        .def_property_readonly("wave_data", &CompleteDipoleField::waveData)
        .def("__repr__",
             [](const CompleteDipoleField& f) {
                 // Asks Python for the repr of the WaveData object, so the text nests and follows
                 // changes made there: CompleteDipoleField(WaveData(speed=...)).
                 return "CompleteDipoleField(" + py::repr(py::cast(f.waveData())).cast<std::string>() + ")";
             })
        .def(py::pickle([](const CompleteDipoleField& f) { return py::make_tuple(py::cast(f.waveData())); },
                        [](const py::tuple& s) { return CompleteDipoleField(s[0].cast<Velora::WaveData>()); }));

    defQuery<4>(cls, "electric_field", {"x", "y", "z", "t"}, {3},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    // This class takes the position first and the time last, the reverse of
                    // ChargeField, so v is passed on in the order it arrives.
                    put(o, f.electricField(Vec3{v[0], v[1], v[2]}, v[3]));
                },
                "The total E at (x, y, z), shape (..., 3).");
    defQuery<4>(cls, "magnetic_field", {"x", "y", "z", "t"}, {3},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    put(o, f.magneticField(Vec3{v[0], v[1], v[2]}, v[3]));
                },
                "The total B at (x, y, z), shape (..., 3).");
    defQuery<3>(cls, "planar_electric_field", {"x", "z", "t"}, {2},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    // The Vec2 is (x, z), so its second element is z and not y. With one
                    // coordinate fewer, the time is v[2] here and not v[3].
                    put(o, f.planarElectricField(Vec2{v[0], v[1]}, v[2]));
                },
                "(x, z) of E at the XZ point (x, z): what a grid stores, shape (..., 2).");
    defQuery<3>(cls, "planar_magnetic_field", {"x", "z", "t"}, {},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    put(o, f.planarMagneticField(Vec2{v[0], v[1]}, v[2]));
                },
                "y of B at the XZ point (x, z).");
    defQuery<4>(cls, "electric_field_terms", {"x", "y", "z", "t"}, {3, 3},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    // Nine doubles are written per point, so the shape {3, 3} and putTerms must
                    // change together.
                    putTerms(o, f.electricFieldTerms(Vec3{v[0], v[1], v[2]}, v[3]));
                },
                "E split into (quasi-static, induction, radiation): shape (..., 3, 3), the term axis first.");
    defQuery<4>(cls, "magnetic_field_terms", {"x", "y", "z", "t"}, {3, 3},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    // The quasi-static row is written for B as well, so a term index means the
                    // same in both split queries.
                    putTerms(o, f.magneticFieldTerms(Vec3{v[0], v[1], v[2]}, v[3]));
                },
                "B split into (quasi-static (zero), induction, radiation): shape (..., 3, 3).");
    defQuery<4>(cls, "radiation_electric_field", {"x", "y", "z", "t"}, {3},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    put(o, f.radiationElectricField(Vec3{v[0], v[1], v[2]}, v[3]));
                },
                "The radiation term of E alone (EMField's E), shape (..., 3).");
    defQuery<4>(cls, "radiation_magnetic_field", {"x", "y", "z", "t"}, {3},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    put(o, f.radiationMagneticField(Vec3{v[0], v[1], v[2]}, v[3]));
                },
                "The radiation term of B alone (EMField's B), shape (..., 3).");
    defQuery<3>(cls, "stream_function", {"x", "z", "t"}, {},
                [](const CompleteDipoleField& f, const double* v, double* o) {
                    put(o, f.streamFunction(Vec2{v[0], v[1]}, v[2]));
                },
                "The Stokes stream function of E in the XZ plane: its level lines are the field lines.");

    // The class is bound without a wrapper, so the accessor hands back its argument. The reference
    // return type is still needed, as a deduced one would copy the field.
    defGrid<Velora::CompleteDipoleBatch, Velora::CompleteDipoleQuantity>(cls, "CompleteDipoleField.grid",
                                          [](const CompleteDipoleField& f) -> const CompleteDipoleField& { return f; });
}

}  // namespace VeloraPython
