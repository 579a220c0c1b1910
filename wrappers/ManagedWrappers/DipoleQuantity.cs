namespace ManagedWrappers;

/// <summary>A quantity of the dipole's field that a <see cref="EMField"/> evaluates.</summary>
/// <remarks>The values are those of velora_dipole_quantity.</remarks>
public enum DipoleQuantity
{
    /// <summary>The electric field at a time, a vector.</summary>
    ElectricField = 0,
    /// <summary>The magnetic field at a time, a vector.</summary>
    MagneticField = 1,
    /// <summary>The electric direction pattern at a time, a vector.</summary>
    NormalizedElectricField = 2,
    /// <summary>The magnetic direction pattern at a time, a vector.</summary>
    NormalizedMagneticField = 3,
    /// <summary>The amplitude of the electric field, a vector; the time is ignored.</summary>
    ElectricFieldAmplitude = 4,
    /// <summary>The amplitude of the magnetic field, a vector; the time is ignored.</summary>
    MagneticFieldAmplitude = 5,
    /// <summary>The intensity, a scalar; the time is ignored.</summary>
    Intensity = 6,
}
