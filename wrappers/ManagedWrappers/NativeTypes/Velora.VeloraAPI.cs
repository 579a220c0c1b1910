using System;

namespace Velora;

/// <summary>
/// Stands for the native computation facade in <see cref="ManagedWrapperBase{T}"/>. It carries no data; the object
/// itself lives in native memory and is reached through <see cref="ManagedWrappers.VeloraAPI"/>.
/// </summary>
public readonly struct VeloraAPI : INativeClass
{
    static void INativeClass.Release(IntPtr instance) => ManagedWrappers.NativeMethods.velora_api_destroy(instance);
}
