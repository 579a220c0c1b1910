using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;
using Xunit;

namespace ManagedWrappers.Tests;

public class NativeStatusTests
{
    // The values as int: the enum is internal, and theory data must be public.
    public static TheoryData<int, Type> Table => new()
    {
        { (int)NativeStatusCode.OutOfMemory, typeof(OutOfMemoryException) },
        { (int)NativeStatusCode.Length, typeof(ArgumentOutOfRangeException) },
        { (int)NativeStatusCode.InvalidArgument, typeof(ArgumentException) },
        { (int)NativeStatusCode.Usage, typeof(InvalidOperationException) },
        { (int)NativeStatusCode.BadFunctionCall, typeof(VeloraException) },
        { (int)NativeStatusCode.Other, typeof(VeloraException) },
        { 99, typeof(VeloraException) },
    };

    [Theory]
    [MemberData(nameof(Table))]
    public void EachStatusBecomesItsExceptionWithTheNativeMessage(int status, Type expected)
    {
        const string message = "native says: vector::reserve";

        Exception e = NativeStatus.ToException((NativeStatusCode)status, message);

        Assert.IsType(expected, e, exactMatch: true);
        Assert.Equal(message, e.Message);
    }

    [Fact]
    public void SuccessThrowsNothing()
    {
        NativeStatus.Ensure(NativeStatusCode.Ok);
    }

    // VELORA_OK = 0 becomes Ok = 0, VELORA_ERROR_OUT_OF_MEMORY = 1 becomes OutOfMemory = 1, ...
    [Fact]
    public void EnumHasExactlyTheStatusesOfTheHeader()
    {
        string header = File.ReadAllText(Path.Combine(RepositoryRoot(), "wrappers", "capi", "velora_capi.h"));
        Match block = Regex.Match(header, @"typedef int32_t velora_status;\s*enum\s*\{(?<body>[^}]*)\}");
        Assert.True(block.Success, "the status enumeration was not found in velora_capi.h");
        Dictionary<string, int> fromHeader = Regex.Matches(block.Groups["body"].Value, @"VELORA_(?:ERROR_)?(?<name>\w+)\s*=\s*(?<value>\d+)")
            .ToDictionary(m => PascalCase(m.Groups["name"].Value), m => int.Parse(m.Groups["value"].Value, CultureInfo.InvariantCulture));

        Dictionary<string, int> fromEnum = Enum.GetValues<NativeStatusCode>().ToDictionary(v => v.ToString(), v => (int)v);

        Assert.NotEmpty(fromHeader);
        Assert.Equal(fromHeader.OrderBy(p => p.Key), fromEnum.OrderBy(p => p.Key));
    }

    private static string PascalCase(string upperSnake) =>
        string.Concat(upperSnake.Split('_').Select(w => w[..1] + w[1..].ToLowerInvariant()));

    private static string RepositoryRoot()
    {
        for (var dir = new DirectoryInfo(AppContext.BaseDirectory); dir is not null; dir = dir.Parent)
        {
            if (File.Exists(Path.Combine(dir.FullName, "wrappers", "capi", "velora_capi.h")))
            {
                return dir.FullName;
            }
        }
        throw new DirectoryNotFoundException("no velora_capi.h above " + AppContext.BaseDirectory);
    }
}
