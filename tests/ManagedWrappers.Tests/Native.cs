using System;

namespace ManagedWrappers.Tests;

/// <summary>Direct calls of the C interface on a wrapper's native object, for the unconverted results.</summary>
internal static class Native
{
    public delegate NativeStatusCode Vec3Query(IntPtr api, double t, double x, double y, double z, out Vec3 v);

    public static Vec3 Query(VeloraAPI api, Vec3Query query, double t, double x, double y, double z)
    {
        NativeStatus.Ensure(query(api.GetInstance(), t, x, y, z, out Vec3 v));
        return v;
    }

    public static Vec3 ElectricAmplitude(VeloraAPI api, double x, double y, double z)
    {
        NativeStatus.Ensure(NativeMethods.velora_api_get_electric_amplitude(api.GetInstance(), x, y, z, out Vec3 v));
        return v;
    }

    public static Vec3 MagneticAmplitude(VeloraAPI api, double x, double y, double z)
    {
        NativeStatus.Ensure(NativeMethods.velora_api_get_magnetic_amplitude(api.GetInstance(), x, y, z, out Vec3 v));
        return v;
    }

    public static Vec2[] PlotIntensity(VeloraAPI api, uint points)
    {
        NativeStatus.Ensure(NativeMethods.velora_api_plot_intensity(api.GetInstance(), points, out IntPtr list));
        try
        {
            NativeStatus.Ensure(NativeMethods.velora_point_list_data(list, out IntPtr data, out nuint length));
            return NativeList.View<Vec2>(data, length).ToArray();
        }
        finally
        {
            NativeMethods.velora_point_list_destroy(list);
        }
    }

    public static string LastErrorMessage() =>
        System.Runtime.InteropServices.Marshal.PtrToStringUTF8(NativeMethods.velora_last_error_message()) ?? "";
}
