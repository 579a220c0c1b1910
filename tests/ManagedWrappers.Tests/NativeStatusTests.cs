using System;
using Xunit;

namespace ManagedWrappers.Tests;

public class NativeStatusTests
{
    public static TheoryData<int, Type> Table => new()
    {
        { NativeStatus.OutOfMemory, typeof(OutOfMemoryException) },
        { NativeStatus.Length, typeof(ArgumentOutOfRangeException) },
        { NativeStatus.InvalidArgument, typeof(ArgumentException) },
        { NativeStatus.Usage, typeof(InvalidOperationException) },
        { NativeStatus.BadFunctionCall, typeof(VeloraException) },
        { NativeStatus.Other, typeof(VeloraException) },
        { 99, typeof(VeloraException) },
    };

    [Theory]
    [MemberData(nameof(Table))]
    public void EachStatusBecomesItsExceptionWithTheNativeMessage(int status, Type expected)
    {
        const string message = "native says: vector::reserve";

        Exception e = NativeStatus.ToException(status, message);

        Assert.IsType(expected, e, exactMatch: true);
        Assert.Equal(message, e.Message);
    }

    [Fact]
    public void SuccessThrowsNothing()
    {
        NativeStatus.Ensure(NativeStatus.Ok);
    }
}
