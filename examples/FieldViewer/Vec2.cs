using System.Drawing;
using System.Text.Json;
using System.Text.Json.Serialization;

namespace FieldViewer;

/// <summary>A pair of floats of a frame's header, a drawing position or (x, z) components,
/// written as the JSON array [x, y] the page reads as one value.</summary>
[JsonConverter(typeof(Converter))]
internal readonly record struct Vec2(float X, float Y)
{
    public static implicit operator Vec2(PointF p) => new(p.X, p.Y);

    internal sealed class Converter : JsonConverter<Vec2>
    {
        public override Vec2 Read(ref Utf8JsonReader reader, Type typeToConvert, JsonSerializerOptions options) =>
            throw new NotSupportedException("frames are only written");

        public override void Write(Utf8JsonWriter writer, Vec2 value, JsonSerializerOptions options)
        {
            writer.WriteStartArray();
            writer.WriteNumberValue(value.X);
            writer.WriteNumberValue(value.Y);
            writer.WriteEndArray();
        }
    }
}
