namespace FieldViews;

/// <summary>The points a replacement of the output folder passes, in order; a test hook can stop
/// the program at each to show that no kill leaves the output half done.</summary>
internal enum ReplaceStep
{
    LeftoversCleaned = 1,
    PartialCreated,
    FirstFileWritten,
    AllFilesWritten,
    PreviousMovedAside,   // only where the folders cannot be exchanged in one step
    Swapped,
    FirstOldFileRemoved,
    Finished,
}
