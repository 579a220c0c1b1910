using System;

namespace Velora;

/// <summary>
/// Stands for the native model of the retarded field of the moving charge in <see cref="ManagedWrapperBase{T}"/>. It carries
/// no data; the object itself lives in native memory and is reached through
/// <see cref="ManagedWrappers.RetardedChargeField"/>.
/// </summary>
public readonly struct RetardedChargeField : INativeClass
{
    static void INativeClass.Release(IntPtr instance) => ManagedWrappers.NativeMethods.velora_retarded_charge_field_destroy(instance);
}
