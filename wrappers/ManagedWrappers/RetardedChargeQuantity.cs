namespace ManagedWrappers;

/// <summary>A quantity of the retarded charge field that <see cref="RetardedChargeField"/> evaluates over grids.</summary>
/// <remarks>The values are those of velora_retarded_charge_quantity.</remarks>
public enum RetardedChargeQuantity
{
    /// <summary>The electric field, a vector; in the XZ plane only x and z are nonzero.</summary>
    ElectricField = 0,
    /// <summary>The magnetic field, a vector; in the XZ plane only y is nonzero.</summary>
    MagneticField = 1,
}
