using System;

namespace Velora;

/// <summary>
/// Stands for the native model of the complete dipole field in <see cref="ManagedWrapperBase{T}"/>. It carries
/// no data; the object itself lives in native memory and is reached through
/// <see cref="ManagedWrappers.CompleteDipoleField"/>.
/// </summary>
public readonly struct CompleteDipoleField : INativeClass
{
    static void INativeClass.Release(IntPtr instance) => ManagedWrappers.NativeMethods.velora_complete_dipole_field_destroy(instance);
}
