using Xunit;

namespace ManagedWrappers.Tests;

/// <summary>
/// Tests that read the process-wide count of live native objects. They run alone, after every
/// parallel test, so that no other test's objects move the count under them.
/// </summary>
[CollectionDefinition(Name, DisableParallelization = true)]
public class LiveObjectsCollection
{
    public const string Name = "Live native objects";
}
