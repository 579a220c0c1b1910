namespace ManagedWrappers;

/// <summary>A quantity of the complete dipole field that <see cref="CompleteDipoleField"/> evaluates over grids.</summary>
/// <remarks>The values are those of velora_complete_dipole_quantity.</remarks>
public enum CompleteDipoleQuantity
{
    /// <summary>The total electric field, a vector; in the XZ plane only x and z are nonzero.</summary>
    ElectricField = 0,
    /// <summary>The total magnetic field, a vector; in the XZ plane only y is nonzero.</summary>
    MagneticField = 1,
}
