using System;
using System.Collections.Generic;
using System.Drawing;
using System.Linq;
using System.Reflection;
using Xunit;

namespace ManagedWrappers.Tests;

public class DisposedWrapperTests
{
    private static readonly Dictionary<string, Action<VeloraAPI>> ApiOperations = new()
    {
        ["SetWaveData"] = a => a.SetWaveData(1, 1),
        ["SetUpXYPlane"] = a => a.SetUpXYPlane(3, 0.1),
        ["CalculatePhaseSurface"] = a => a.CalculatePhaseSurface(5),
        ["CalculateEqualIntensitySurface"] = a => a.CalculateEqualIntensitySurface(1),
        ["CalculateFieldAmplitudes"] = a => a.CalculateFieldAmplitudes(2, 4),
        ["XZPlanePhaseSurfaceRadius"] = a => a.XZPlanePhaseSurfaceRadius(),
        ["XYPlanePhaseSurfaceRadius"] = a => a.XYPlanePhaseSurfaceRadius(),
        ["XZPlaneEqualIntensitySurfaceRadius"] = a => a.XZPlaneEqualIntensitySurfaceRadius(),
        ["XYPlaneEqualIntensitySurfaceInnerRadius"] = a => a.XYPlaneEqualIntensitySurfaceInnerRadius(),
        ["XYPlaneEqualIntensitySurfaceOuterRadius"] = a => a.XYPlaneEqualIntensitySurfaceOuterRadius(),
        ["XZPlaneGetElectricAmplitudes"] = a => a.XZPlaneGetElectricAmplitudes(),
        ["XZPlaneGetMagneticAmplitudes"] = a => a.XZPlaneGetMagneticAmplitudes(out _),
        ["XZPlaneGetAmplitudesOriginPoints"] = a => a.XZPlaneGetAmplitudesOriginPoints(),
        ["XYPlaneGetElectricAmplitudes"] = a => a.XYPlaneGetElectricAmplitudes(out _),
        ["XYPlaneGetMagneticAmplitudes"] = a => a.XYPlaneGetMagneticAmplitudes(),
        ["XYPlaneGetAmplitudesOriginPoints"] = a => a.XYPlaneGetAmplitudesOriginPoints(),
        ["XZPlaneGetElectricAmplitude"] = a => a.XZPlaneGetElectricAmplitude(3, 0, 4),
        ["XZPlaneGetMagneticAmplitude"] = a => a.XZPlaneGetMagneticAmplitude(3, 0, 4),
        ["XYPlaneGetElectricAmplitude"] = a => a.XYPlaneGetElectricAmplitude(3, 0, 4),
        ["XYPlaneGetMagneticAmplitude"] = a => a.XYPlaneGetMagneticAmplitude(3, 0, 4),
        ["XZPlaneGetElectricField"] = a => a.XZPlaneGetElectricField(0, 3, 0, 4),
        ["XZPlaneGetNormalizedElectricField"] = a => a.XZPlaneGetNormalizedElectricField(0, 3, 0, 4),
        ["XZPlaneGetMagneticField"] = a => a.XZPlaneGetMagneticField(0, 3, 0, 4),
        ["XZPlaneGetNormalizedMagneticField"] = a => a.XZPlaneGetNormalizedMagneticField(0, 3, 0, 4),
        ["GetCurrentDipoleMoment"] = a => a.GetCurrentDipoleMoment(0),
        ["GetTime"] = a => a.GetTime(3, 4),
        ["GetIntensity"] = a => a.GetIntensity(3, 0, 4),
        ["GetIntensityForDirection"] = a => a.GetIntensityForDirection(1),
        ["PlotIntensity"] = a => a.PlotIntensity(5),
        ["GetInstance"] = a => a.GetInstance(),
    };

    // The overloads of the list getters that write into the caller's span, by the same names.
    private static readonly Dictionary<string, Action<VeloraAPI>> ApiSpanOverloads = new()
    {
        ["XZPlaneGetElectricAmplitudes"] = a => a.XZPlaneGetElectricAmplitudes(new PointF[16]),
        ["XZPlaneGetMagneticAmplitudes"] = a => a.XZPlaneGetMagneticAmplitudes(new float[16], out _),
        ["XZPlaneGetAmplitudesOriginPoints"] = a => a.XZPlaneGetAmplitudesOriginPoints(new PointF[16]),
        ["XYPlaneGetElectricAmplitudes"] = a => a.XYPlaneGetElectricAmplitudes(new float[16], out _),
        ["XYPlaneGetMagneticAmplitudes"] = a => a.XYPlaneGetMagneticAmplitudes(new PointF[16]),
        ["XYPlaneGetAmplitudesOriginPoints"] = a => a.XYPlaneGetAmplitudesOriginPoints(new PointF[16]),
    };

    private static readonly Dictionary<string, Action<ChargeField>> ChargeOperations = new()
    {
        ["ElectricField"] = c => c.ElectricField(0, 3, 4),
        ["ElectricFieldNormalized"] = c => c.ElectricFieldNormalized(0, 3, 4),
        ["MagneticField"] = c => c.MagneticField(0, 3, 4),
        ["MagneticFieldAmplitude"] = c => c.MagneticFieldAmplitude(0, 3, 4),
        ["MagneticFieldNormalized"] = c => c.MagneticFieldNormalized(0, 3, 4),
        ["ZCoordinate"] = c => c.ZCoordinate(0),
        ["ZCoordinateNormalized"] = c => c.ZCoordinateNormalized(0),
        ["GetInstance"] = c => c.GetInstance(),
    };

    private static readonly Dictionary<string, Action<ProjectedFieldsWrapper>> ProjectedOperations = new()
    {
        ["CenterOffset"] = p => p.CenterOffset(),
        ["XAxisDirection"] = p => p.XAxisDirection(),
        ["YAxisDirection"] = p => p.YAxisDirection(),
        ["ZAxisDirection"] = p => p.ZAxisDirection(),
        ["SetObservationPoint"] = p => p.SetObservationPoint(3, 0, 4),
        ["GetObservationPoint"] = p => p.GetObservationPoint(),
        ["GetProjectedMagneticField"] = p => p.GetProjectedMagneticField(1),
        ["GetProjectedElectricFieldDerivative"] = p => p.GetProjectedElectricFieldDerivative(1),
        ["GetPointingVector"] = p => p.GetPointingVector(1),
        ["GetInstance"] = p => p.GetInstance(),
    };

    private const string SpanSuffix = "(Span)";

    public static TheoryData<string, string> Operations()
    {
        var data = new TheoryData<string, string>();
        foreach (string name in ApiOperations.Keys) data.Add(nameof(VeloraAPI), name);
        foreach (string name in ApiSpanOverloads.Keys) data.Add(nameof(VeloraAPI), name + SpanSuffix);
        foreach (string name in ChargeOperations.Keys) data.Add(nameof(ChargeField), name);
        foreach (string name in ProjectedOperations.Keys) data.Add(nameof(ProjectedFieldsWrapper), name);
        return data;
    }

    [Theory]
    [MemberData(nameof(Operations))]
    public void EveryOperationAfterDisposeThrowsObjectDisposed(string wrapper, string operation)
    {
        Action call;
        switch (wrapper)
        {
            case nameof(VeloraAPI):
            {
                var api = new VeloraAPI();
                api.SetWaveData(1, 1);
                api.Dispose();
                call = operation.EndsWith(SpanSuffix, StringComparison.Ordinal)
                    ? () => ApiSpanOverloads[operation[..^SpanSuffix.Length]](api)
                    : () => ApiOperations[operation](api);
                break;
            }
            case nameof(ChargeField):
            {
                var charge = new ChargeField(1, 1, 1);
                charge.Dispose();
                call = () => ChargeOperations[operation](charge);
                break;
            }
            default:
            {
                var projected = new ProjectedFieldsWrapper(1, 1, 1, 0, 0);
                projected.Dispose();
                call = () => ProjectedOperations[operation](projected);
                break;
            }
        }

        var e = Assert.Throws<ObjectDisposedException>(call);
        Assert.Contains(wrapper, e.ObjectName);
    }

    public static TheoryData<Type> WrapperTypes => new() { typeof(VeloraAPI), typeof(ChargeField), typeof(ProjectedFieldsWrapper) };

    // Keeps the tables above complete when an operation or an overload is added to a wrapper.
    [Theory]
    [MemberData(nameof(WrapperTypes))]
    public void TableNamesEveryPublicOperation(Type type)
    {
        IEnumerable<string> table = type == typeof(VeloraAPI) ? ApiOperations.Keys.Concat(ApiSpanOverloads.Keys.Select(n => n + SpanSuffix))
            : type == typeof(ChargeField) ? ChargeOperations.Keys
            : ProjectedOperations.Keys;
        string[] operations = type.GetMethods(BindingFlags.Public | BindingFlags.Instance)
            .Where(m => m.DeclaringType == type || m.Name == "GetInstance")
            .Select(m => m.GetParameters().Any(p => p.ParameterType.IsGenericType && p.ParameterType.GetGenericTypeDefinition() == typeof(Span<>))
                ? m.Name + SpanSuffix
                : m.Name)
            .Order()
            .ToArray();

        Assert.Equal(operations, table.Order().ToArray());
    }
}
