using System;

namespace ManagedWrappers;

/// <summary>
/// A native failure that has no closer .NET exception, such as a call of an empty native
/// function object. The message is the native one.
/// </summary>
public class VeloraException : Exception
{
    /// <summary>Creates the exception without a message.</summary>
    public VeloraException()
    {
    }

    /// <summary>Creates the exception with the native message.</summary>
    public VeloraException(string message)
        : base(message)
    {
    }

    /// <summary>Creates the exception with a message and the exception that caused it.</summary>
    public VeloraException(string message, Exception innerException)
        : base(message, innerException)
    {
    }
}
