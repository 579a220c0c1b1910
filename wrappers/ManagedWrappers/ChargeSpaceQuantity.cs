namespace ManagedWrappers;

/// <summary>A quantity of the charge's field at positions in space, each a vector (x, y, z).</summary>
public enum ChargeSpaceQuantity
{
    /// <summary>The magnetic field.</summary>
    MagneticField = 0,
    /// <summary>The time derivative of the electric field per unit charge.</summary>
    ElectricFieldDerivative = 1,
}
