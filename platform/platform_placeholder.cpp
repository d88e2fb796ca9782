// Keeps the platform library non-empty until the host layer's first unit lands; remove then.
namespace vexa_platform_placeholder {}
