// The tests read the process-wide count of live native objects, which any test running beside
// them would move.
[assembly: CollectionBehavior(DisableTestParallelization = true)]
