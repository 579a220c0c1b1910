using System;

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
/// <see cref="Velora.RetardedChargeField"/>, <see cref="Velora.FieldLines"/> or
/// <see cref="Velora.EMField"/>, each of which knows
/// how to release its object.
/// </typeparam>
public class ManagedWrapperBase<T> : IDisposable
    where T : unmanaged, Velora.INativeClass
{
    private IntPtr instance_;
    private bool disposed_;

    /// <summary>Takes ownership of <paramref name="instance"/>, which may be null.</summary>
    public ManagedWrapperBase(IntPtr instance)
    {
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
            T.Release(instance);
        }
    }

    /// <summary>Releases the native object; later calls do nothing.</summary>
    public void Dispose()
    {
        Dispose(true);
        GC.SuppressFinalize(this);
    }
}
