using System;
using ManagedWrappers;

/// <summary>
/// Owns exactly one native object of the kind <typeparamref name="T"/> stands for and releases it
/// on the first <see cref="Dispose()"/>.
/// </summary>
/// <remarks>
/// There is deliberately no finaliser: a wrapper that is never disposed keeps its native object
/// for the rest of the process, and the finaliser thread never runs native code. After disposal
/// every operation except <see cref="Dispose()"/> throws <see cref="ObjectDisposedException"/>.
/// One thread at a time may use a wrapper; nothing here is synchronised.
/// </remarks>
/// <typeparam name="T">
/// The native class: <see cref="Velora.VeloraAPI"/>, <see cref="Velora.ChargeField"/>,
/// <see cref="Velora.ProjectedChargeFields"/>, <see cref="Velora.CompleteDipoleField"/>,
/// <see cref="Velora.RetardedChargeField"/> or <see cref="Velora.FieldLines"/>.
/// </typeparam>
public class ManagedWrapperBase<T> : IDisposable
    where T : unmanaged
{
    private IntPtr instance_;
    private bool disposed_;

    /// <summary>Takes ownership of <paramref name="instance"/>, which may be null.</summary>
    /// <exception cref="NotSupportedException"><typeparamref name="T"/> is not a native class of the library.</exception>
    public ManagedWrapperBase(IntPtr instance)
    {
        if (!IsNativeClass)
        {
            throw new NotSupportedException($"{typeof(T).FullName} is not a native class of the Velora library.");
        }
        instance_ = instance;
    }

    /// <summary>The owned native object; ownership stays with the wrapper.</summary>
    /// <exception cref="ObjectDisposedException">The wrapper has been disposed.</exception>
    public IntPtr GetInstance()
    {
        ObjectDisposedException.ThrowIf(disposed_, this);
        return instance_;
    }

    /// <summary>Releases the native object when <paramref name="disposing"/> is true, once.</summary>
    /// <remarks>
    /// With <paramref name="disposing"/> false nothing is released: no finaliser calls this, and
    /// C# gives no way to call <see cref="object.Finalize"/> of the root class directly.
    /// </remarks>
    protected virtual void Dispose(bool disposing)
    {
        if (!disposing || disposed_)
        {
            return;
        }
        disposed_ = true;
        IntPtr instance = instance_;
        instance_ = IntPtr.Zero;
        if (instance != IntPtr.Zero)
        {
            Release(instance);
        }
    }

    /// <summary>Releases the native object; later calls do nothing.</summary>
    public void Dispose()
    {
        Dispose(true);
        GC.SuppressFinalize(this);
    }

    // typeof comparisons on a struct argument are folded by the JIT, so each instantiation keeps
    // only its own branch.
    private static bool IsNativeClass =>
        typeof(T) == typeof(Velora.VeloraAPI)
        || typeof(T) == typeof(Velora.ChargeField)
        || typeof(T) == typeof(Velora.ProjectedChargeFields)
        || typeof(T) == typeof(Velora.CompleteDipoleField)
        || typeof(T) == typeof(Velora.RetardedChargeField)
        || typeof(T) == typeof(Velora.FieldLines);

    private static void Release(IntPtr instance)
    {
        if (typeof(T) == typeof(Velora.VeloraAPI))
        {
            NativeMethods.velora_api_destroy(instance);
        }
        else if (typeof(T) == typeof(Velora.ChargeField))
        {
            NativeMethods.velora_charge_field_destroy(instance);
        }
        else if (typeof(T) == typeof(Velora.ProjectedChargeFields))
        {
            NativeMethods.velora_projected_fields_destroy(instance);
        }
        else if (typeof(T) == typeof(Velora.CompleteDipoleField))
        {
            NativeMethods.velora_complete_dipole_destroy(instance);
        }
        else if (typeof(T) == typeof(Velora.RetardedChargeField))
        {
            NativeMethods.velora_retarded_charge_destroy(instance);
        }
        else if (typeof(T) == typeof(Velora.FieldLines))
        {
            NativeMethods.velora_field_lines_destroy(instance);
        }
    }
}
