using System;

namespace Velora;

/// <summary>
/// Stands for the native dipole model in <see cref="ManagedWrapperBase{T}"/>. It carries no data; the object
/// itself lives in native memory and is reached through <see cref="ManagedWrappers.EMField"/>.
/// </summary>
public readonly struct EMField : INativeClass
{
    static void INativeClass.Release(IntPtr instance) => ManagedWrappers.NativeMethods.velora_em_field_destroy(instance);
}
