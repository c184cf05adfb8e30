// Keeps the form library non-empty until its first control lands; delete with the first real file.
namespace zorvel::forms { void PlaceholderUnused() {} }
