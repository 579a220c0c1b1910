namespace ManagedWrappers;

/// <summary>
/// The statuses of the C interface, <c>velora_status</c> in velora_capi.h, name for name and value
/// for value (a test reads the header and compares). The return type of every status-returning
/// native call.
/// </summary>
internal enum NativeStatusCode : int
{
    Ok = 0,
    OutOfMemory = 1,
    Length = 2,
    InvalidArgument = 3,
    Usage = 4,
    BadFunctionCall = 5,
    Other = 6,
}
