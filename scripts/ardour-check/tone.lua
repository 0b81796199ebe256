ardour {
	["type"]    = "dsp",
	name        = "Dregbox Test Tone",
	category    = "Utility",
	license     = "MIT",
	author      = "Dregbox",
	description = [[A tone that follows the transport position, so that every export gets the same input]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local rate = 48000

function dsp_init (r)
	rate = r
end

function dsp_run (ins, outs, n_samples)
	local rolling = Session:transport_rolling ()
	local start = Session:transport_sample ()
	for c = 1, 2 do
		local out = outs[c]:array ()
		local f = (c == 1) and 220 or 331
		for i = 1, n_samples do
			if rolling then
				local t = (start + i - 1) / rate
				out[i] = 0.6 * math.sin (2 * math.pi * f * t) * math.min (1, t * 2)
			else
				out[i] = 0
			end
		end
	end
end
