namespace ManagedWrappers.Tests;

/// <summary>
/// The frame worked through by hand, as the native suites run it: the unit wave, the XY plane at
/// height 3, the phase surface at t = 5 (radius 5, a circle of radius 4 in the XY plane), two line
/// steps per quarter and four points per ring.
/// </summary>
internal static class WorkedFrame
{
    public static void Run(VeloraAPI api)
    {
        api.SetWaveData(1, 1);
        api.SetUpXYPlane(3, 0.1);
        api.CalculatePhaseSurface(5);
        api.CalculateFieldAmplitudes(2, 4);
    }
}
