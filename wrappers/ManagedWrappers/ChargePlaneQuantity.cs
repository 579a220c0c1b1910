namespace ManagedWrappers;

/// <summary>A quantity of the charge's field at points (x, z) of a plane through its axis.</summary>
/// <remarks>The values are those of velora_charge_quantity.</remarks>
public enum ChargePlaneQuantity
{
    /// <summary>The planar electric field (x, z), as <see cref="ChargeField.ElectricField"/>.</summary>
    ElectricField = 0,
    /// <summary>The unit vector (x, z) from the charge, as <see cref="ChargeField.ElectricFieldNormalized"/>.</summary>
    ElectricFieldDirection = 1,
    /// <summary>The signed planar magnetic field, a scalar, as <see cref="ChargeField.MagneticField"/>.</summary>
    MagneticField = 2,
}
