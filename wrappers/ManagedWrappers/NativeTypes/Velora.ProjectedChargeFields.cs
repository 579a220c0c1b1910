using System;

namespace Velora;

/// <summary>
/// Stands for the native projected charge fields in <see cref="ManagedWrapperBase{T}"/>. It carries no data; the object
/// itself lives in native memory and is reached through <see cref="ManagedWrappers.ProjectedFieldsWrapper"/>.
/// </summary>
public readonly struct ProjectedChargeFields : INativeClass
{
    static void INativeClass.Release(IntPtr instance) => ManagedWrappers.NativeMethods.velora_projected_fields_destroy(instance);
}
