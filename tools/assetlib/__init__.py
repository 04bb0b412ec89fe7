"""Drawing, region-checking and output helpers shared by the asset generators."""
