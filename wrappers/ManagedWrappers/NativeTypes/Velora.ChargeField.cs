using System;

namespace Velora;

/// <summary>
/// Stands for the native charge model in <see cref="ManagedWrapperBase{T}"/>. It carries no data; the object
/// itself lives in native memory and is reached through <see cref="ManagedWrappers.ChargeField"/>.
/// </summary>
public readonly struct ChargeField : INativeClass
{
    static void INativeClass.Release(IntPtr instance) => ManagedWrappers.NativeMethods.velora_charge_field_destroy(instance);
}
