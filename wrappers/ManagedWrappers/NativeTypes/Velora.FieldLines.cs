using System;

namespace Velora;

/// <summary>
/// Stands for the native list of a set of field lines in <see cref="ManagedWrapperBase{T}"/>. It carries
/// no data; the object itself lives in native memory and is reached through
/// <see cref="ManagedWrappers.FieldLines"/>.
/// </summary>
public readonly struct FieldLines : INativeClass
{
    static void INativeClass.Release(IntPtr instance) => ManagedWrappers.NativeMethods.velora_field_lines_destroy(instance);
}
