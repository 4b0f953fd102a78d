#pragma once

class Keyring;

// Loads the keyring plugin on first use and keeps it for the rest of the
// run.
class KeyringLoader
{
public:
    // The plugin's keyring; nullptr (and a warning) when it cannot be
    // loaded. Any thread (SecretStore calls it on its own).
    static Keyring *instance();
};
